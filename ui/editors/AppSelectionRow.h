#pragma once

#include "core/model/ApplicationInfo.h"

#include <QAbstractButton>

class ElidedLabel;
class SymbolImage;

// One application of the picker: a check mark when chosen, its icon, its name over its id. The
// list decides what is chosen: a click only emits clicked(), it never changes the mark by itself.
// Accessibility sees a check box named by the application, checked while chosen.
class AppSelectionRow final : public QAbstractButton
{
    Q_OBJECT

public:
    AppSelectionRow(const ApplicationInfo& app, bool isSelected, QWidget* parent = nullptr);

    const ApplicationInfo& app() const { return m_app; }
    bool isSelected() const { return isChecked(); }
    void setSelected(bool isSelected);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void nextCheckState() override;

private:
    void showSelection();
    void toggledFromOutside();

    ApplicationInfo m_app;
    bool m_isShowingSelection = false;
    SymbolImage* m_selectedMark;
    SymbolImage* m_unselectedMark;
    ElidedLabel* m_name;
};
