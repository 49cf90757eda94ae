#pragma once

#include "cli/clicommand.h"

namespace qarna::cli {

// expand, compress, rle and wif: the arrangement expressions and weave files.
QList<TCliCommand> weaveCommands();

} // namespace qarna::cli
