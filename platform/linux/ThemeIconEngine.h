#pragma once

#include <QIconEngine>

// An icon of the icon theme that is looked up only when it is drawn. Qt's theme lookup keeps
// process-wide caches that only the main thread may touch, and the workspace hands out icons on
// worker threads too; they are drawn on the main thread. Draws the generic application icon when
// the theme has no icon of the name.
class ThemeIconEngine final : public QIconEngine
{
public:
    explicit ThemeIconEngine(QString iconName);

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override;
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override;
    QString iconName() override { return m_iconName; }
    QString key() const override { return QStringLiteral("ThemeIconEngine"); }
    QIconEngine* clone() const override { return new ThemeIconEngine(m_iconName); }

    static const QString genericApplicationIcon;

private:
    QIcon resolved() const;

    QString m_iconName;
};
