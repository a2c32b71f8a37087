#pragma once

#include "tests/editsheets/EditSheetFixture.h"
#include "ui/settings/RuleListRow.h"
#include "ui/settings/RuleListView.h"
#include "ui/toolkit/ElidedLabel.h"
#include "ui/toolkit/FilledCircle.h"
#include "ui/toolkit/NamedColors.h"
#include "ui/toolkit/SymbolImage.h"
#include "ui/toolkit/SymbolLabel.h"
#include "ui/toolkit/ToggleSwitch.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDir>
#include <QMenu>
#include <QTest>

// A rule tab shown in a window of its own over real rule files, and what a user sees of its rows.
struct RuleTabFixture : EditSheetFixture
{
    static constexpr QSize tabSize{650, 460};

    static void show(QWidget& tab)
    {
        tab.resize(tabSize);
        tab.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tab));
    }

    static QColor circle(const QWidget& row)
    {
        return row.findChild<FilledCircle*>(QStringLiteral("statusCircle"))->color();
    }
    static bool shows(const QWidget& row, const QString& name)
    {
        const QWidget* part = row.findChild<QWidget*>(name);
        return part && part->isVisibleTo(&row);
    }
    static QString appName(const QWidget& row)
    {
        return row.findChild<ElidedLabel*>(QStringLiteral("appName"))->text();
    }
    static QString detail(const QWidget& row)
    {
        return row.findChild<ElidedLabel*>(QStringLiteral("detailText"))->text();
    }
    static ToggleSwitch* switchOf(const QWidget& row)
    {
        return row.findChild<ToggleSwitch*>(QStringLiteral("enabledSwitch"));
    }
    // A click where the row shows only itself: its status circle.
    static void click(QWidget& row)
    {
        QTest::mouseClick(&row, Qt::LeftButton, {}, QPoint(row.findChild<FilledCircle*>()->geometry().center()));
    }

    enum class Gesture { DeleteKey, BackspaceKey, ContextMenu };

    // Deletes the row as a user would; false when the gesture found nothing to act on.
    static bool remove(RuleListRow& row, Gesture gesture)
    {
        row.setFocus(Qt::MouseFocusReason);
        if (gesture != Gesture::ContextMenu) {
            QTest::keyClick(&row, gesture == Gesture::DeleteKey ? Qt::Key_Delete : Qt::Key_Backspace);
            return true;
        }
        QContextMenuEvent event(QContextMenuEvent::Mouse, row.rect().center(), row.mapToGlobal(row.rect().center()));
        QCoreApplication::sendEvent(&row, &event);
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* menu = qobject_cast<QMenu*>(top);
            if (menu && menu->isVisible() && menu->actions().size() == 1
                && menu->actions().constFirst()->text() == QStringLiteral("Delete")) {
                menu->actions().constFirst()->trigger();
                menu->close();
                return true;
            }
        }
        return false;
    }

    // Rules compare by id alone, so tests compare what would be stored.
    template<typename Rule>
    static QStringList encoded(const QList<Rule>& rules)
    {
        QStringList texts;
        for (const Rule& rule : rules) {
            texts.append(QString::fromStdString(rule.toJson()->dump()));
        }
        return texts;
    }

    static void savePicture(QWidget& widget, const QString& name)
    {
        const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/pictures");
        QDir().mkpath(folder);
        // Layouts settle through posted requests, one level of nesting each round, as they do
        // before the desktop paints.
        for (int round = 0; round < 8; ++round) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        }
        QVERIFY(widget.grab().save(folder + u'/' + name + QStringLiteral(".png")));
    }
};

Q_DECLARE_METATYPE(RuleTabFixture::Gesture)
