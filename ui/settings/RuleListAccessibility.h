#pragma once

// How screen readers and interface tests see a rule list: the list as a list, each row as a list
// item named after its rule that can be selected, pressed (as a click) and asked for its menu,
// with its switch inside.
namespace RuleListAccessibility {

// Marks the widget that holds the rows.
inline constexpr char listProperty[] = "dorvanquistRuleList";

// Installs the accessibility of rule lists, once per process.
void install();

} // namespace RuleListAccessibility
