#pragma once

#include "core/fabric/persistent.h"

#include <QString>

namespace qarna {

// The state text of an editor, as the undo history keeps it: the weave editor and the yarn
// design window put a text form of their editable state here before each snapshot.
class TOriginator : public TPersistent
{
public:
    QString State;

    void Assign(const TPersistent &source) override;
};

} // namespace qarna
