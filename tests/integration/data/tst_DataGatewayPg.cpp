// The gateway test body (tests/core/data/GatewayTests.h) against
// PostgreSQL. Each run works in a database of its own, dropped at the end.
#include "GatewayTests.h"

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    GatewayTests tests(GatewayTests::Engine::PostgreSQL);
    return QTest::qExec(&tests, argc, argv);
}
