// The kinds of message box that both windows show.
#pragma once

namespace tokivo {

enum class MessageKind {
  kOk,           // OK, with the warning icon (a box that names no icon of its own)
  kOkCancel,     // OK and Cancel, with the warning icon
  kInformation,  // OK, with the information icon
  kError,        // OK, with the error icon
};

}  // namespace tokivo
