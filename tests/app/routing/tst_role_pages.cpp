/*
 * Checks which pages each tested role is denied by reducing the role's restricted pages to short
 * names and comparing the lists.
 */
#include <QtTest>

#include "models/role.h"
#include "routing/page_name.h"
#include "tests/support/debug_text.h"

using testing::debugText;

// Lets a Role travel through the test table, which stores its cells by meta type.
Q_DECLARE_METATYPE(Role)

class RolePagesTest : public QObject {
    Q_OBJECT

private slots:
    void restrictedPagesPerRole_data() {
        QTest::addColumn<Role>("role");
        QTest::addColumn<QStringList>("pages");
        QTest::newRow("client") << Role(Role::client)
                                << QStringList{"store", "storage", "order", "statistics", "clients", "roles"};
        QTest::newRow("carrier") << Role(Role::carrier)
                                 << QStringList{"store", "storage", "statistics", "roles"};
        QTest::newRow("employee") << Role(Role::employee) << QStringList{"statistics", "roles"};
        // An empty list means that nothing is closed to the role.
        QTest::newRow("manager") << Role(Role::manager) << QStringList();
        QTest::newRow("admin") << Role(Role::admin) << QStringList();
        QTest::newRow("owner") << Role(Role::owner) << QStringList();
    }
    void restrictedPagesPerRole() {
        QFETCH(Role, role);
        QFETCH(QStringList, pages);
        QStringList restricted;
        for (const PageName page : role.restrictedPages())
            restricted << debugText(page).remove(QStringLiteral("PageName."));
        // The lists are compared in order, so a mere reordering of the restricted pages fails too.
        QCOMPARE(restricted, pages);
    }
};

QTEST_GUILESS_MAIN(RolePagesTest)
#include "tst_role_pages.moc"
