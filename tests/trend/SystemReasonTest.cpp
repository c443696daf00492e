// The system's reasons in the panel's language: the common ones translated, the rest as the
// system words them.
#include "trend/SystemReason.h"

#include "record/StatusRecorder.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace {

// Each error code is put into words by record::systemText, and those words are given to
// systemReason with the language flag. Known codes get their own Chinese text, with EACCES and
// EPERM sharing one. EFBIG and EIO keep the system's wording in both languages.
TEST(SystemReason, CommonReasonsInBothLanguagesOthersAsTheSystemSaysThem)
{
    struct Case
    {
        int error;
        const char* zh;
        const char* en;
    };
    const Case cases[] = {
        {ENOSPC, "磁盘空间不足", "No space left on device"},
        {EROFS, "文件系统只读", "Read-only file system"},
        {EISDIR, "这是一个文件夹", "Is a directory"},
        {EACCES, "没有权限", "Permission denied"},
        {EPERM, "没有权限", "Permission denied"},
        {ENOENT, "文件夹不存在", "No such file or directory"},
        {EFBIG, "File too large", "File too large"},
        {EIO, "Input/output error", "Input/output error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.en);
        const std::string system = record::systemText(c.error);
        // false asks for the Chinese text, true for the English one.
        EXPECT_EQ(trend::systemReason(c.error, system, false), QString::fromUtf8(c.zh));
        EXPECT_EQ(trend::systemReason(c.error, system, true), QString::fromUtf8(c.en));
    }
}

} // namespace
