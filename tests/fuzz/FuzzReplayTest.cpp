// The fuzz target's short run in every build: the seed corpus and a fixed series of random
// inputs (frame-like and raw) go through the same entry point as under libFuzzer.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <random>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

std::vector<std::uint8_t> readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(FuzzReplay, SeedCorpus)
{
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(TRELMO_FUZZ_CORPUS)) {
        SCOPED_TRACE(entry.path().string());
        const std::vector<std::uint8_t> bytes = readFile(entry.path());
        EXPECT_EQ(LLVMFuzzerTestOneInput(bytes.data(), bytes.size()), 0);
        ++files;
    }
    EXPECT_GT(files, 0u) << "seed corpus missing: " << TRELMO_FUZZ_CORPUS;
}

TEST(FuzzReplay, DeterministicRandomInputs)
{
    // Mostly the protocol's own characters, so that frames form, with raw bytes mixed in.
    static const char kAlphabet[] = "$*;E0123456789";
    std::mt19937 random(20261213);
    std::uniform_int_distribution<int> length(0, 400);
    std::uniform_int_distribution<int> pick(0, 15);
    std::uniform_int_distribution<int> raw(0, 255);
    for (int run = 0; run < 3000; ++run) {
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length(random)));
        for (auto& b : bytes) {
            const int p = pick(random);
            b = static_cast<std::uint8_t>(p < 14 ? kAlphabet[p] : raw(random));
        }
        ASSERT_EQ(LLVMFuzzerTestOneInput(bytes.data(), bytes.size()), 0) << "run " << run;
    }
}

} // namespace
