#pragma once

// Runs an evaluation pass over all rules of one kind.
class BindingEvaluating
{
public:
    virtual ~BindingEvaluating() = default;

    virtual void evaluateAllBindings() = 0;
    virtual void evaluateAllWiFiBindings() = 0;
};
