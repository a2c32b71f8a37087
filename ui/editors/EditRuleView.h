#pragma once

#include "core/model/DeviceAppBinding.h"
#include "ui/editors/StoredRuleSheet.h"

class QLabel;
class SymbolImage;

// The sheet that edits a stored USB rule. Its device and application are shown, not changed.
class EditRuleView final : public StoredRuleSheet<DeviceAppBinding>
{
    Q_OBJECT

public:
    EditRuleView(const ViewEnvironment& environment, const DeviceAppBinding& binding, QWidget* parent = nullptr);

protected:
    bool isTriggerConnected() const override;
    void showTriggerState(bool connected) override;

private:
    QWidget* makeDeviceSection();
};
