#pragma once

#include <functional>

class QLabel;

// A label that works as a link: a left click on it, or Enter or Space while it has the focus,
// runs `activate`. Tab reaches it while it is shown; it wears a frame while it has the focus.
namespace LinkLabel {

void install(QLabel *label, std::function<void()> activate);

} // namespace LinkLabel
