#pragma once

namespace qarna {

// Registers the pictures compiled into the interface library; safe to call more than once.
void initUiResources();

} // namespace qarna
