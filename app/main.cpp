#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Dorvanquist"));
    QApplication::setQuitOnLastWindowClosed(false);
    return application.exec();
}
