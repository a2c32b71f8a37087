/*
 * Lets a finite timeout through and refuses any other, giving the reason when the caller passed
 * somewhere to put it.
 */
#include "core/model/RuleCoding.h"

#include <cmath>

namespace RuleCoding {

bool checkWritable(double forceQuitTimeout, QString* error)
{
    if (std::isfinite(forceQuitTimeout)) {
        return true;
    }
    if (error) {
        *error = QStringLiteral("forceQuitTimeout %1 cannot be written as JSON").arg(forceQuitTimeout);
    }
    return false;
}

} // namespace RuleCoding
