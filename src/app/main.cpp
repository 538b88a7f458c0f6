#include <QApplication>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tessarine"));
    QApplication::setApplicationVersion(QStringLiteral(TESSARINE_VERSION));
    QMainWindow window;
    window.setObjectName(QStringLiteral("MainForm1"));
    window.setWindowTitle(QStringLiteral("Tessarine"));
    window.show();
    return app.exec();
}
