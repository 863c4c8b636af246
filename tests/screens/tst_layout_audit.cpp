#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStyle>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>
#include <functional>

#include "routing/page_forms/modal_barrier.h"
#include "shared/one_line_label.h"
#include "tests/support/layout_audit.h"

using Arrangement = std::function<void(QWidget* window)>;
Q_DECLARE_METATYPE(Arrangement)

namespace {

const QString kLongText = QStringLiteral("Numéro de téléphone");

// The faults found in the window once shown, as "fault: widget".
QStringList faultsOf(QWidget& window) {
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) return {"the window was not shown"};
    QStringList faults;
    for (const LayoutFinding& finding : LayoutAudit::check(&window))
        faults << finding.fault + ": " + finding.widget;
    return faults;
}

QWidget* makeWithText(const QString& kind, const QString& text, QWidget* parent) {
    if (kind == "label") return new QLabel(text, parent);
    if (kind == "push button") return new QPushButton(text, parent);
    if (kind == "padded push button") {
        // The padding is the style's, not the text's: it leaves the text less room.
        auto* button = new QPushButton(text, parent);
        button->setStyleSheet("QPushButton { padding: 0px 30px; }");
        return button;
    }
    if (kind == "tool button") {
        auto* button = new QToolButton(parent);
        button->setText(text);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        return button;
    }
    if (kind == "check box") return new QCheckBox(text, parent);
    if (kind == "radio button") return new QRadioButton(text, parent);
    if (kind == "tab" || kind == "tab that neither elides nor scrolls") {
        auto* bar = new QTabBar(parent);
        bar->setUsesScrollButtons(false);
        bar->setElideMode(kind == "tab" ? Qt::ElideRight : Qt::ElideNone);
        bar->addTab(text);
        bar->addTab(text);
        return bar;
    }
    return nullptr;
}

QPushButton* buttonAt(QWidget* parent, const QRect& geometry, const QString& text = "OK") {
    auto* button = new QPushButton(text, parent);
    button->setGeometry(geometry);
    return button;
}

}  // namespace

// The layout checks the screen renders and widget tests run: each fault on
// a small window that shows it, and layouts that must pass.
class LayoutAuditTest : public QObject {
    Q_OBJECT

private slots:
    // Each kind of widget at its own size hint shows its whole text; 20 px
    // less cuts it off. A padded button needs the padding on top of the text.
    void textWiderThanItsWidget_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("shortBy");
        QTest::addColumn<bool>("cut");
        for (const QString kind : {"label", "push button", "padded push button", "tool button", "check box",
                                   "radio button", "tab", "tab that neither elides nor scrolls"}) {
            QTest::addRow("%s at its size hint", qPrintable(kind)) << kind << kLongText << 0 << false;
            QTest::addRow("%s 20 px short", qPrintable(kind)) << kind << kLongText << 20 << true;
        }
        // A mnemonic's '&' is not drawn, so it takes no room.
        QTest::newRow("mnemonic") << "push button"
                                  << "&&Num&éro" << 0 << false;
    }
    void textWiderThanItsWidget() {
        QFETCH(QString, kind);
        QFETCH(QString, text);
        QFETCH(int, shortBy);
        QFETCH(bool, cut);
        QWidget window;
        window.resize(600, 200);
        QWidget* widget = makeWithText(kind, text, &window);
        QVERIFY(widget);
        widget->ensurePolished();
        const QSize hint = widget->sizeHint();
        widget->setGeometry(10, 10, hint.width() - shortBy, hint.height());

        const QStringList faults = faultsOf(window);
        // An eliding bar shortens both its tabs; one that does not runs its last tab past its edge.
        QCOMPARE(faults.size(), cut ? (kind == "tab" ? 2 : 1) : 0);
        for (const QString& fault : faults) QVERIFY2(fault.startsWith("text cut off: "), qPrintable(fault));
    }

    // A text that fits in English is cut off in a language that says it longer.
    void longerTranslationInTheSameBox_data() {
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("translated");
        QTest::addColumn<bool>("rightToLeft");
        QTest::addColumn<bool>("cut");
        QTest::newRow("en") << "Expired"
                            << "Expired" << false << false;
        QTest::newRow("ar") << "Expired"
                            << "منتهي الصلاحية" << true << true;
        QTest::newRow("fr") << "No store selected"
                            << "Aucun magasin sélectionné" << false << true;
    }
    void longerTranslationInTheSameBox() {
        QFETCH(QString, english);
        QFETCH(QString, translated);
        QFETCH(bool, rightToLeft);
        QFETCH(bool, cut);
        QWidget window;
        window.setLayoutDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
        window.resize(400, 100);
        auto* label = new QLabel(translated, &window);
        label->setObjectName("status");
        // The box the English text was laid out in.
        label->setGeometry(10, 10, label->fontMetrics().horizontalAdvance(english) + 2, 30);

        QCOMPARE(faultsOf(window),
                 cut ? QStringList{"text cut off: QLabel#status '" + translated + "'"} : QStringList{});
    }

    // Screens scroll down, not sideways: what lies beyond a scroll area's
    // right edge is cut off (a button needs its whole width, a label the
    // width of its text), what lies below its fold is not.
    void textBeyondTheEdgeOfAScrollArea_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QSize>("content");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<int>("cut");
        QTest::newRow("a button beyond the right edge")
            << "push button"
            << "Nom" << QSize(500, 100) << QRect(150, 10, 340, 30) << 1;
        QTest::newRow("a label's text beyond the right edge")
            << "label" << kLongText << QSize(500, 100) << QRect(200, 10, 290, 30) << 1;
        QTest::newRow("a label's short text before the edge")
            << "label"
            << "Nom" << QSize(500, 100) << QRect(150, 10, 340, 30) << 0;
        QTest::newRow("a button below the fold") << "push button"
                                                 << "Nom" << QSize(200, 500) << QRect(10, 400, 150, 30) << 0;
    }
    void textBeyondTheEdgeOfAScrollArea() {
        QFETCH(QString, kind);
        QFETCH(QString, text);
        QFETCH(QSize, content);
        QFETCH(QRect, geometry);
        QFETCH(int, cut);
        QWidget window;
        window.resize(300, 300);
        auto* scroll = new QScrollArea(&window);
        scroll->setGeometry(0, 0, 300, 300);
        auto* page = new QWidget;
        page->resize(content);
        makeWithText(kind, text, page)->setGeometry(geometry);
        scroll->setWidget(page);

        const QStringList faults = faultsOf(window);
        QCOMPARE(faults.size(), cut);
        for (const QString& fault : faults) QVERIFY2(fault.startsWith("text cut off: "), qPrintable(fault));
    }

    // A label lower than its text cuts its last lines, or the tops of its
    // letters and their accents; a pixel or two of rounding is no fault.
    void labelShorterThanItsText_data() {
        QTest::addColumn<bool>("wrapped");
        QTest::addColumn<double>("share");
        QTest::addColumn<int>("shortBy");
        QTest::addColumn<bool>("cut");
        QTest::newRow("wrapped, at its height for its width") << true << 1.0 << 0 << false;
        QTest::newRow("wrapped, squeezed to one line") << true << 0.3 << 0 << true;
        QTest::newRow("one line, at its size hint") << false << 1.0 << 0 << false;
        QTest::newRow("one line, a pixel short") << false << 1.0 << 1 << false;
        QTest::newRow("one line, at a third of its height") << false << 0.33 << 0 << true;
    }
    void labelShorterThanItsText() {
        QFETCH(bool, wrapped);
        QFETCH(double, share);
        QFETCH(int, shortBy);
        QFETCH(bool, cut);
        QWidget window;
        window.resize(400, 300);
        auto* label =
            new QLabel(wrapped ? "Vous êtes le seul propriétaire. Promouvez d'abord quelqu'un d'autre"
                               : "Paramètres de sécurité",
                       &window);
        label->setWordWrap(wrapped);
        const int width = wrapped ? 150 : label->sizeHint().width();
        const int fits = wrapped ? label->heightForWidth(width) : label->sizeHint().height();
        label->setGeometry(10, 10, width, int(fits * share) - shortBy);

        QCOMPARE(faultsOf(window).size(), cut ? 1 : 0);
    }

    // An empty field's placeholder is cut where its room ends, and an icon
    // inside the field takes some of that room.
    void placeholderWiderThanItsField_data() {
        QTest::addColumn<int>("spare");
        QTest::addColumn<bool>("icon");
        QTest::addColumn<bool>("cut");
        QTest::newRow("with room to spare") << 24 << false << false;
        QTest::newRow("the same room, less an icon's") << 24 << true << true;
        QTest::newRow("an icon and room for it") << 60 << true << false;
        QTest::newRow("narrower than its text") << -20 << false << true;
    }
    void placeholderWiderThanItsField() {
        QFETCH(int, spare);
        QFETCH(bool, icon);
        QFETCH(bool, cut);
        QWidget window;
        window.resize(500, 100);
        auto* field = new QLineEdit(&window);
        field->setPlaceholderText("Veuillez saisir à nouveau votre mot de passe");
        if (icon)
            field->addAction(field->style()->standardIcon(QStyle::SP_FileIcon), QLineEdit::LeadingPosition);
        const int text = field->fontMetrics().horizontalAdvance(field->placeholderText());
        field->setGeometry(10, 10, text + spare, field->sizeHint().height());

        const QStringList faults = faultsOf(window);
        QCOMPARE(faults.size(), cut ? 1 : 0);
        for (const QString& fault : faults) QVERIFY2(fault.startsWith("text cut off: "), qPrintable(fault));
        // Typed text scrolls in the field instead: only the placeholder can be cut.
        field->setText(field->placeholderText());
        QCOMPARE(faultsOf(window), QStringList());
    }

    // In a scroll area that does not scroll sideways, a card wider than the
    // viewport is cut at its side, left to right and right to left; one that
    // fits, or one the area scrolls to, is not.
    void beyondTheSideOfAScrollArea_data() {
        QTest::addColumn<int>("cardWidth");
        QTest::addColumn<Qt::ScrollBarPolicy>("sideways");
        QTest::addColumn<Qt::LayoutDirection>("direction");
        QTest::addColumn<bool>("cut");
        QTest::newRow("wider, left to right") << 420 << Qt::ScrollBarAlwaysOff << Qt::LeftToRight << true;
        QTest::newRow("wider, right to left") << 420 << Qt::ScrollBarAlwaysOff << Qt::RightToLeft << true;
        QTest::newRow("as wide as it may be") << 260 << Qt::ScrollBarAlwaysOff << Qt::LeftToRight << false;
        QTest::newRow("wider, scrolled to") << 420 << Qt::ScrollBarAsNeeded << Qt::LeftToRight << false;
    }
    void beyondTheSideOfAScrollArea() {
        QFETCH(int, cardWidth);
        QFETCH(Qt::ScrollBarPolicy, sideways);
        QFETCH(Qt::LayoutDirection, direction);
        QFETCH(bool, cut);
        QWidget window;
        window.setLayoutDirection(direction);
        window.resize(300, 300);
        auto* scroll = new QScrollArea(&window);
        scroll->setGeometry(0, 0, 300, 300);
        scroll->setHorizontalScrollBarPolicy(sideways);
        scroll->setWidgetResizable(true);
        auto* page = new QWidget;
        auto* column = new QVBoxLayout(page);
        auto* card = new QFrame;
        card->setFrameShape(QFrame::Box);
        card->setMinimumSize(cardWidth, 80);
        column->addWidget(card);
        column->addStretch(1);
        scroll->setWidget(page);

        const QStringList faults = faultsOf(window);
        QCOMPARE(faults.size(), cut ? 1 : 0);
        for (const QString& fault : faults)
            QVERIFY2(fault.startsWith("beyond the edge of a scroll area: "), qPrintable(fault));
    }

    // A name cut with an ellipsis is a fault where the row leaves room for
    // more of it (a stretch, a neighbour wider than it needs), not where
    // the row is full or the name shows whole.
    void elidedWithRoomToSpare_data() {
        QTest::addColumn<Arrangement>("arrange");
        QTest::addColumn<bool>("found");
        const QString name = "Abdelkader Benabderrahmane";
        QTest::newRow("held short beside a stretch") << Arrangement([=](QWidget* w) {
            auto* row = new QHBoxLayout(w);
            auto* label = new OneLineLabel;
            label->setMaximumWidth(60);
            label->setFullText(name);
            row->addWidget(label);
            row->addStretch(1);
        }) << true;
        QTest::newRow("in a column, beside a wide neighbour") << Arrangement([=](QWidget* w) {
            auto* row = new QHBoxLayout(w);
            auto* column = new QVBoxLayout;
            auto* label = new OneLineLabel;
            label->setFullText(name);
            column->addWidget(label);
            column->addWidget(new QLabel("Admin"));
            row->addLayout(column, 1);
            row->addWidget(new QPushButton("OK"), 4);
        }) << true;
        QTest::newRow("in columns lined up with a header") << Arrangement([=](QWidget* w) {
            w->setProperty(LayoutAudit::kHeaderColumnsProperty, true);
            auto* row = new QHBoxLayout(w);
            auto* label = new OneLineLabel;
            label->setFullText(name);
            row->addWidget(label, 1);
            row->addWidget(new QLabel("Admin"), 1);
        }) << false;
        QTest::newRow("in a full row") << Arrangement([=](QWidget* w) {
            auto* row = new QHBoxLayout(w);
            auto* label = new OneLineLabel;
            label->setFullText(name);
            row->addWidget(label, 1);
            auto* neighbour = new QPushButton("Modifier le rôle");
            neighbour->setFixedWidth(neighbour->sizeHint().width());
            row->addWidget(neighbour);
        }) << false;
        QTest::newRow("whole, beside a stretch") << Arrangement([=](QWidget* w) {
            auto* row = new QHBoxLayout(w);
            auto* label = new OneLineLabel;
            label->setFullText("Ali");
            row->addWidget(label);
            row->addStretch(1);
        }) << false;
    }
    void elidedWithRoomToSpare() {
        QFETCH(Arrangement, arrange);
        QFETCH(bool, found);
        QWidget window;
        arrange(&window);
        window.resize(180, 80);

        const QStringList faults = faultsOf(window);
        QCOMPARE(faults.filter(QRegularExpression("^elided with room to spare: ")).size(), found ? 1 : 0);
        QCOMPARE(faults.size(), found ? 1 : 0);
    }

    // A button placed by hand over a laid-out page must leave its labels in
    // sight and stay under a dialog's barrier; in a free corner, under the
    // barrier, or as the sheet's own button above it, it is no fault.
    void floatingControls_data() {
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<bool>("barrier");
        QTest::addColumn<bool>("raisedOverBarrier");
        QTest::addColumn<bool>("inSheet");
        QTest::addColumn<QString>("fault");
        QTest::newRow("over a label")
            << QPoint(10, 10) << false << false << false << "floating control over a label";
        QTest::newRow("in a free corner") << QPoint(10, 230) << false << false << false << "";
        QTest::newRow("above a barrier")
            << QPoint(10, 230) << true << true << false << "floating control above a modal barrier";
        QTest::newRow("under a barrier") << QPoint(10, 230) << true << false << false << "";
        QTest::newRow("the sheet's own, above its barrier") << QPoint(10, 10) << true << true << true << "";
    }
    void floatingControls() {
        QFETCH(QPoint, at);
        QFETCH(bool, barrier);
        QFETCH(bool, raisedOverBarrier);
        QFETCH(bool, inSheet);
        QFETCH(QString, fault);
        QWidget window;
        window.resize(300, 300);
        auto* column = new QVBoxLayout(&window);
        column->addWidget(new QLabel("Chiffre d'affaires"));
        column->addStretch(1);
        auto* floating = new QPushButton("+", &window);
        floating->setGeometry(QRect(at, QSize(60, 60)));
        if (barrier) {
            auto* dimmed = new ModalBarrier(Qt::black, true, "/statistics", &window);
            dimmed->setGeometry(window.rect());
        }
        if (inSheet) {
            auto* sheet = new QWidget(&window);
            sheet->setGeometry(0, 200, 300, 100);
            floating->setParent(sheet);
            floating->setGeometry(QRect(at, QSize(60, 60)));
            floating->show();
            sheet->raise();
        } else if (raisedOverBarrier) {
            floating->raise();
        }

        const QStringList faults = faultsOf(window);
        QCOMPARE(faults, fault.isEmpty() ? QStringList() : QStringList{fault + ": QPushButton '+'"});
    }

    // Labels and buttons drawn over each other; what holds the other, what
    // is hidden, empty or clipped away draws nothing over it.
    void overlaps_data() {
        QTest::addColumn<Arrangement>("arrange");
        QTest::addColumn<int>("overlaps");
        QTest::newRow("two buttons on each other") << Arrangement([](QWidget* w) {
            buttonAt(w, {10, 10, 100, 30});
            buttonAt(w, {60, 25, 100, 30});
        }) << 1;
        QTest::newRow("a label over a button") << Arrangement([](QWidget* w) {
            buttonAt(w, {10, 10, 100, 30});
            (new QLabel("OK", w))->setGeometry(50, 10, 40, 30);
        }) << 1;
        QTest::newRow("side by side") << Arrangement([](QWidget* w) {
            buttonAt(w, {10, 10, 100, 30});
            buttonAt(w, {110, 10, 100, 30});
        }) << 0;
        QTest::newRow("a label inside its button") << Arrangement([](QWidget* w) {
            QPushButton* button = buttonAt(w, {10, 10, 100, 30}, "");
            (new QLabel("OK", button))->setGeometry(5, 5, 40, 20);
        }) << 0;
        QTest::newRow("one hidden") << Arrangement([](QWidget* w) {
            buttonAt(w, {10, 10, 100, 30});
            buttonAt(w, {10, 10, 100, 30})->hide();
        }) << 0;
        QTest::newRow("one of no size") << Arrangement([](QWidget* w) {
            buttonAt(w, {10, 10, 100, 30});
            buttonAt(w, {10, 10, 0, 0});
        }) << 0;
        QTest::newRow("an empty label") << Arrangement([](QWidget* w) {
            buttonAt(w, {10, 10, 100, 30});
            (new QLabel(w))->setGeometry(10, 10, 100, 30);
        }) << 0;
        QTest::newRow("clipped away by its parent") << Arrangement([](QWidget* w) {
            auto* viewport = new QWidget(w);
            viewport->setGeometry(10, 10, 200, 40);
            buttonAt(viewport, {0, 50, 100, 30});  // scrolled out of view
            buttonAt(w, {10, 60, 100, 30});
        }) << 0;
    }
    void overlaps() {
        QFETCH(Arrangement, arrange);
        QFETCH(int, overlaps);
        QWidget window;
        window.resize(300, 200);
        arrange(&window);

        const QStringList faults = faultsOf(window);
        QCOMPARE(faults.filter(QRegularExpression("^overlap: ")).size(), overlaps);
        QCOMPARE(faults.size(), overlaps);
    }

    // An eliding label and an overlay are exempt with all they hold; the
    // same widgets without the mark are found.
    void exemptWidgets_data() {
        QTest::addColumn<bool>("exempt");
        QTest::newRow("marked") << true;
        QTest::newRow("not marked") << false;
    }
    void exemptWidgets() {
        QFETCH(bool, exempt);
        QWidget window;
        window.resize(300, 200);
        auto* elided = new QLabel(kLongText, &window);
        elided->setGeometry(10, 10, 40, 30);
        elided->setProperty(LayoutAudit::kExemptProperty, exempt);
        QPushButton* underneath = buttonAt(&window, {10, 100, 200, 40}, "OK");
        auto* overlay = new QWidget(&window);
        overlay->setGeometry(underneath->geometry());
        overlay->setProperty(LayoutAudit::kExemptProperty, exempt);
        (new QLabel("Enregistré", overlay))->setGeometry(0, 0, 200, 40);

        QCOMPARE(faultsOf(window).size(), exempt ? 0 : 2);
    }

    // A label or tooltip that would read a typed name as markup is found,
    // however it was made rich, exempt or not; the name shown as typed, or
    // escaped into a text the app composed, is not.
    void typedMarkupReadAsRichText_data() {
        QTest::addColumn<Arrangement>("arrange");
        QTest::addColumn<int>("found");
        const QString name = "<b>Ali</b> <i>Benali</i>";
        const auto label = [name](QWidget* w, Qt::TextFormat format, const QString& text) {
            auto* made = new QLabel(text.isNull() ? name : text, w);
            made->setTextFormat(format);
            made->setGeometry(10, 10, 280, 30);
            return made;
        };
        QTest::newRow("plain") << Arrangement([=](QWidget* w) { label(w, Qt::PlainText, {}); }) << 0;
        QTest::newRow("left to guess") << Arrangement([=](QWidget* w) { label(w, Qt::AutoText, {}); }) << 1;
        QTest::newRow("made rich on purpose")
            << Arrangement([=](QWidget* w) { label(w, Qt::RichText, {}); }) << 1;
        QTest::newRow("rich, exempt from the layout checks") << Arrangement([=](QWidget* w) {
            label(w, Qt::RichText, {})->setProperty(LayoutAudit::kExemptProperty, true);
        }) << 1;
        QTest::newRow("rich, hidden")
            << Arrangement([=](QWidget* w) { label(w, Qt::RichText, {})->hide(); }) << 0;
        QTest::newRow("rich, composed from the escaped name") << Arrangement([=](QWidget* w) {
            label(w, Qt::RichText, "<span style='font-weight:700'>Nom</span> " + name.toHtmlEscaped());
        }) << 0;
        QTest::newRow("rich, the app's own markup")
            << Arrangement([=](QWidget* w) { label(w, Qt::RichText, "<b>Nom</b> Ali"); }) << 0;
        QTest::newRow("a tooltip as typed") << Arrangement([=](QWidget* w) {
            buttonAt(w, {10, 60, 100, 30})->setToolTip(name);
        }) << 1;
        QTest::newRow("a tooltip escaped") << Arrangement([=](QWidget* w) {
            buttonAt(w, {10, 60, 100, 30})->setToolTip("<p>" + name.toHtmlEscaped() + "</p>");
        }) << 0;
    }
    void typedMarkupReadAsRichText() {
        QFETCH(Arrangement, arrange);
        QFETCH(int, found);
        QWidget window;
        window.resize(300, 200);
        arrange(&window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        QStringList faults;
        for (const LayoutFinding& finding : LayoutAudit::check(&window, {"<b>Ali</b>", "<i>Benali</i>"}))
            if (finding.fault == "typed text read as markup") faults << finding.widget;
        QCOMPARE(faults.size(), found);
        // Without typed names to look for, the check is not made.
        for (const LayoutFinding& finding : LayoutAudit::check(&window))
            QVERIFY(finding.fault != "typed text read as markup");
    }

    // A form laid out by Qt's layouts, left to right and right to left.
    void cleanLayoutHasNoFinding_data() {
        QTest::addColumn<bool>("rightToLeft");
        QTest::newRow("left to right") << false;
        QTest::newRow("right to left") << true;
    }
    void cleanLayoutHasNoFinding() {
        QFETCH(bool, rightToLeft);
        QWidget window;
        window.setLayoutDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
        window.setStyleSheet("QPushButton { padding: 0px 24px; min-height: 40px; }");
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(new QLabel(kLongText));
        layout->addWidget(new QLineEdit("0770 12 34 56"));
        auto* message =
            new QLabel("Vous ne pouvez pas retirer un utilisateur de rôle égal ou supérieur au vôtre");
        message->setWordWrap(true);
        layout->addWidget(message);
        layout->addWidget(new QCheckBox("Il a expiré"));
        layout->addWidget(new QRadioButton("Kilogramme"));
        auto* tabs = new QTabBar;
        for (const QString stage : {"Stable", "Proche", "Avertissement", "Critique", "Expiré"})
            tabs->addTab(stage);
        layout->addWidget(tabs);
        auto* buttons = new QHBoxLayout;
        buttons->addWidget(new QPushButton("Appareil photo"));
        buttons->addWidget(new QPushButton("&Galerie"));
        layout->addLayout(buttons);
        window.resize(420, 400);

        QCOMPARE(faultsOf(window), QStringList());
    }
};

QTEST_MAIN(LayoutAuditTest)
#include "tst_layout_audit.moc"
