// The gateway test body against SQLite files.
#include "GatewayTests.h"

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    GatewayTests tests(GatewayTests::Engine::SQLite);
    return QTest::qExec(&tests, argc, argv);
}
