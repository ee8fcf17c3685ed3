/*
 * The setters pass each new value to AssignField along with the owning element; alpha is first
 * limited to 0 to 1.
 */
#include "platform/core/panel.h"

#include "platform/core/facade_field.h"

#include <algorithm>

namespace orvane {

void Panel::SetAlpha(float alpha) { AssignField(_Owner, _Alpha, std::clamp(alpha, 0.0f, 1.0f)); }
void Panel::SetInteractive(bool interactive) { AssignField(_Owner, _Interactive, interactive); }
void Panel::SetBlocksInput(bool blocks) { AssignField(_Owner, _BlocksInput, blocks); }

}
