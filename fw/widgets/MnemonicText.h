// A control's or menu entry's text as it is read out: without the mnemonic marks.
#pragma once

#include <QString>

namespace fw {

// "最小化(&N)" reads "最小化(N)", "&Connect" reads "Connect"; "&&" stands for one ampersand.
[[nodiscard]] QString withoutMnemonic(const QString& text);

} // namespace fw
