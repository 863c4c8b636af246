#pragma once

#include <QColor>
#include <QDebug>
#include <QImage>
#include <QList>
#include <QString>

// The channel a reminder went out through: the three Algerian mobile
// operators, WhatsApp or a phone call. Stored by name.
class SIMProvider {
public:
    enum Value { mobilis, ooredoo, djezzy, whatsapp, phonecall };

    constexpr SIMProvider(Value value) : value_(value) {}
    constexpr operator Value() const { return value_; }

    static const QList<SIMProvider>& values();
    // The first provider whose name the lower-cased text contains; mobilis when none.
    static SIMProvider fromString(const QString& text);

    QString name() const;
    QColor color() const;
    // The logo, "call_providers/<name>.webp" in the assets folder.
    QString imagePath() const;
    QImage image() const;

private:
    Value value_;
};

// "SIMProvider.djezzy"
QDebug operator<<(QDebug debug, SIMProvider provider);
