#pragma once

#include "core/model/ApplicationInfo.h"
#include "ui/editors/SelectionButton.h"

class ElidedLabel;

// One application of the picker: a check mark when chosen, its icon, its name over its id. The
// list decides what is chosen. Accessibility sees a check box named by the application.
class AppSelectionRow final : public SelectionButton
{
    Q_OBJECT

public:
    AppSelectionRow(const ApplicationInfo& app, bool isSelected, QWidget* parent = nullptr);

    const ApplicationInfo& app() const { return m_app; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showRowSelection(bool selected) override;

private:
    ApplicationInfo m_app;
    ElidedLabel* m_name;
};
