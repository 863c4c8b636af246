#pragma once

#include <QString>
#include <QVariantAnimation>

#include "shared/tile_card.h"

class QLabel;
class QToolButton;
class QrCodeView;

// The request's web link on its page, laid out left to right in every
// language: a button that copies the link and offers to share it, the
// request's display code, and a QR-code button. The QR code of the link,
// with the app's logo in its middle, opens and closes under that row; a tap
// anywhere on the row asks for the same.
class OrderLinkPanel : public TileCard {
    Q_OBJECT
public:
    static constexpr int kCodeSide = 200;
    static constexpr int kCodeMargin = 15;
    static constexpr int kCodePadding = 15;
    static constexpr int kCopySize = 25;
    static constexpr int kExpandMs = 300;

    explicit OrderLinkPanel(QWidget* parent = nullptr);

    // The request's link and display code.
    void setLink(const QString& link, const QString& displayCode);
    const QString& link() const { return link_; }

    bool expanded() const { return expanded_; }
    // Opens (easing out) or closes (easing in) the QR code.
    void setExpanded(bool expanded);
    // How far open the QR code is, 0 to 1.
    double openness() const { return openness_; }

    QWidget* header() const { return header_; }
    QToolButton* copyButton() const { return copy_; }
    QLabel* codeLabel() const { return code_; }
    QToolButton* qrButton() const { return qrButton_; }
    // Null until the panel has a link.
    QrCodeView* qrCode() const { return qr_; }

signals:
    // The row or its QR button was tapped.
    void toggleRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void copyAndShare();
    void applyOpenness();
    void applyLook();

    QString link_;
    bool expanded_ = false;
    double openness_ = 0;
    QVariantAnimation opening_;
    QWidget* header_ = nullptr;
    QToolButton* copy_ = nullptr;
    QLabel* code_ = nullptr;
    QToolButton* qrButton_ = nullptr;
    QWidget* body_ = nullptr;
    QWidget* codeFrame_ = nullptr;
    QrCodeView* qr_ = nullptr;
};
