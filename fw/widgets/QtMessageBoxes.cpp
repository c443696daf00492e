/*
 * Shows a modal QMessageBox for a BoxRequest and maps the pressed button to a BoxAnswer. On the
 * window thread the box is shown at once. From any other thread, showUnlessStopped posts the
 * showing to the window thread and blocks on the stop token until a shared PendingBox is marked
 * done. show passes it a fresh StopToken that it never raises, so it waits for the answer and
 * turns a failed post into Cancel.
 */
#include "fw/widgets/QtMessageBoxes.h"

#include "fw/core/WindowThread.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPointer>
#include <memory>

namespace fw {
namespace {

QMessageBox::Icon qtIcon(BoxIcon icon)
{
    switch (icon) {
    case BoxIcon::Information:
        return QMessageBox::Information;
    case BoxIcon::Warning:
        return QMessageBox::Warning;
    case BoxIcon::Error:
        return QMessageBox::Critical;
    case BoxIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

// Runs on the window thread; exec() dispatches timers and deliveries while the box is open.
BoxAnswer showHere(const BoxRequest& request)
{
    const bool retryCancel = request.buttons == BoxButtons::RetryCancel;
    const QMessageBox::StandardButtons buttons = retryCancel ? QMessageBox::Retry | QMessageBox::Cancel
                                                             : QMessageBox::StandardButtons(QMessageBox::Ok);
    QMessageBox box(qtIcon(request.icon), request.caption, request.text, buttons, request.parent);
    const std::pair<QMessageBox::StandardButton, QString> captions[] = {
        {QMessageBox::Ok, request.buttonTexts.ok},
        {QMessageBox::Retry, request.buttonTexts.retry},
        {QMessageBox::Cancel, request.buttonTexts.cancel}};
    for (const auto& [which, caption] : captions) {
        // Only buttons that exist in the box are renamed; an empty caption keeps Qt's own text.
        if (QAbstractButton* button = box.button(which); button && !caption.isEmpty())
            button->setText(caption);
    }
    box.setDefaultButton(retryCancel ? QMessageBox::Retry : QMessageBox::Ok);
    // Escape answers Cancel in a Retry/Cancel box and Ok in an OK box.
    box.setEscapeButton(retryCancel ? QMessageBox::Cancel : QMessageBox::Ok);
    // Any result other than Retry or Cancel maps to Ok.
    switch (box.exec()) {
    case QMessageBox::Retry:
        return BoxAnswer::Retry;
    case QMessageBox::Cancel:
        return BoxAnswer::Cancel;
    default:
        return BoxAnswer::Ok;
    }
}

struct PendingBox
{
    bool done = false;
    BoxAnswer answer = BoxAnswer::Ok;
};

} // namespace

BoxAnswer QtMessageBoxes::show(const BoxRequest& request)
{
    if (onWindowThread())
        return showHere(request);
    const StopToken neverRaised;
    return showUnlessStopped(request, neverRaised).value_or(BoxAnswer::Cancel);
}

std::optional<BoxAnswer> QtMessageBoxes::showUnlessStopped(const BoxRequest& request, const StopToken& stop)
{
    if (onWindowThread())
        return showHere(request);
    // Shared, so the posted task can still write the answer after this function has returned on a
    // stop.
    auto pending = std::make_shared<PendingBox>();
    // A parent destroyed before the task runs reads as null here rather than dangling.
    QPointer<QWidget> parent = request.parent;
    const bool queued = postToWindowThread([pending, stop, request, parent] {
        // The box is shown even if the caller already gave up: the user still gets the report.
        BoxRequest here = request;
        here.parent = parent.data();
        const BoxAnswer answer = showHere(here);
        // Written through stop.update, on the same token whose waitUntil reads pending->done
        // below.
        stop.update([&] {
            pending->answer = answer;
            pending->done = true;
        });
    });
    // Nothing was queued, so no answer can come.
    if (!queued)
        return std::nullopt;
    // On a false wait the answer is left unread, while the task still shows the box and writes
    // into pending.
    if (!stop.waitUntil([&] { return pending->done; }))
        return std::nullopt;
    return pending->answer;
}

MessageBoxes& systemMessageBoxes()
{
    // One instance for the whole program, created on first use.
    static QtMessageBoxes boxes;
    return boxes;
}

} // namespace fw
