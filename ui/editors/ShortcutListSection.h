#pragma once

#include "core/model/ShortcutInfo.h"

#include <QColor>
#include <QList>
#include <QStringList>
#include <QWidget>

class MainQueue;
class QComboBox;
class QLabel;
class QToolButton;
class QVBoxLayout;
class ShortcutListRow;
class ShortcutsManager;

// One of a rule's two shortcut lists: a header, the numbered entries, and a picker that adds one
// of the user's shortcuts not in this list yet. It edits its own copy of the list and tells of
// every change; the editor owns the listed shortcuts and the loading state and hands them in.
class ShortcutListSection final : public QWidget
{
    Q_OBJECT

public:
    // What tells the two sections apart.
    struct Look
    {
        QString title;
        QString subtitle;
        QString systemImage;
        QColor accentColor;
    };

    // Tried shortcuts run through the manager, started from the queue.
    ShortcutListSection(const Look& look, ShortcutsManager& shortcuts, MainQueue& queue, QWidget* parent = nullptr);

    QStringList shortcuts() const { return m_shortcuts; }
    // Replaces the list; tells of no change.
    void setShortcuts(const QStringList& shortcuts);
    QList<ShortcutInfo> availableShortcuts() const { return m_availableShortcuts; }
    void setAvailableShortcuts(const QList<ShortcutInfo>& shortcuts);
    bool isLoading() const { return m_isLoading; }
    void setLoading(bool isLoading);

    // The listed shortcuts, in their order, whose name is not in this list.
    QList<ShortcutInfo> unaddedShortcuts() const;
    // The name chosen in the picker; empty for none. It stays chosen through a new listing, also
    // when the listing no longer holds it.
    QString selectedShortcutToAdd() const { return m_selectedShortcutToAdd; }
    void setSelectedShortcutToAdd(const QString& name);

    // The list changes; positions out of range change nothing.
    void moveUp(qsizetype index);
    void moveDown(qsizetype index);
    void remove(qsizetype index);
    void swapItems(qsizetype first, qsizetype second);
    // Appends the chosen name and clears the choice.
    void addSelectedShortcut();
    // Runs the shortcut once, without waiting for it; nothing shows how it went.
    void test(const QString& name);

Q_SIGNALS:
    // The user changed the list.
    void shortcutsChanged();
    // The refresh button asks for the shortcuts to be listed again.
    void refreshRequested();

private:
    enum class RowButton { moveUp, moveDown, remove };

    void changeList(const QStringList& shortcuts, qsizetype focusRow, RowButton focusButton);
    void showList();
    void showAddArea();
    void focusRowButton(qsizetype row, RowButton button);
    static QToolButton* buttonOf(const ShortcutListRow& row, RowButton button);

    ShortcutsManager& m_shortcutsManager;
    MainQueue& m_queue;
    QStringList m_shortcuts;
    QList<ShortcutInfo> m_availableShortcuts;
    bool m_isLoading = false;
    QString m_selectedShortcutToAdd;

    QList<ShortcutListRow*> m_rows;
    QWidget* m_emptyNote;
    QWidget* m_rowBox;
    QVBoxLayout* m_rowLayout;
    QWidget* m_loadingRow;
    QLabel* m_noneFoundText;
    QComboBox* m_picker;
    QToolButton* m_addButton;
};
