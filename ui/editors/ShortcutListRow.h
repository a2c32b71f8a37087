#pragma once

#include <QString>
#include <QWidget>

class ElidedLabel;
class QLabel;
class QToolButton;

// One entry of a shortcut list: its number, its name, and buttons to move it, try it and remove
// it. The row only asks: its section acts on the row's position when a request comes.
class ShortcutListRow final : public QWidget
{
    Q_OBJECT

public:
    ShortcutListRow(const QString& shortcutName, qint64 index, qint64 totalCount, QWidget* parent = nullptr);

    QString shortcutName() const { return m_shortcutName; }
    // The entry's position in its list, from 0.
    qint64 index() const { return m_index; }
    qint64 totalCount() const { return m_totalCount; }
    // Shows another entry, or the same one at another place, in this row.
    void setEntry(const QString& shortcutName, qint64 index, qint64 totalCount);

    QToolButton* moveUpButton() const { return m_moveUp; }
    QToolButton* moveDownButton() const { return m_moveDown; }
    QToolButton* testButton() const { return m_test; }
    QToolButton* removeButton() const { return m_remove; }

Q_SIGNALS:
    void moveUpRequested();
    void moveDownRequested();
    void removeRequested();
    void testRequested();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_shortcutName;
    qint64 m_index = 0;
    qint64 m_totalCount = 0;
    QLabel* m_number;
    ElidedLabel* m_name;
    QToolButton* m_moveUp;
    QToolButton* m_moveDown;
    QToolButton* m_test;
    QToolButton* m_remove;
};
