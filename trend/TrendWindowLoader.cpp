#include "trend/TrendWindowLoader.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

#include <memory>

namespace trend {

namespace {

// The module's entry point (TrendWindowModule.cpp).
using CreateTrendView = TrendView* (*)(const record::TrendHistory& history, QWidget* parent);

} // namespace

QString installedTrendModule()
{
    // TRELMO_TREND_MODULE: the module's path relative to the program's folder, set by the build.
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral(TRELMO_TREND_MODULE));
}

TrendViewFactory trendModuleFactory(const QString& modulePath)
{
    // The library stays loaded for the life of the process: a window made from it may outlive
    // any one call, and unloading code that a window still runs would crash.
    auto library = std::make_shared<QLibrary>(modulePath);
    return [library](const record::TrendHistory& history, QWidget* parent, QString& error) -> TrendView* {
        const auto create = reinterpret_cast<CreateTrendView>(library->resolve("trelmo_create_trend_view"));
        if (!create) {
            error = library->errorString();
            return nullptr;
        }
        return create(history, parent);
    };
}

} // namespace trend
