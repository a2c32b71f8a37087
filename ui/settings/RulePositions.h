#pragma once

#include <QList>

#include <algorithm>

namespace RulePositions {

// The list without the elements at the positions; positions outside it are passed over.
template<typename Rule>
QList<Rule> without(QList<Rule> rules, QList<int> positions)
{
    std::sort(positions.begin(), positions.end(), std::greater<>());
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    for (const int position : positions) {
        if (position >= 0 && position < rules.size()) {
            rules.removeAt(position);
        }
    }
    return rules;
}

} // namespace RulePositions
