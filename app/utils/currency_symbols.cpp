/*
 * Holds a fixed table from three-letter currency codes to the short text shown for each. There is
 * one accessor and no other state: the hash is built on the first call, kept until the program
 * ends and handed out by constant reference, so callers share one copy and cannot change it.
 * Looking up a code is left to the caller, who also decides what to show for a code that is not in
 * the table.
 */
#include "utils/currency_symbols.h"

using namespace Qt::Literals::StringLiterals;

// Symbols are not unique, so a symbol cannot be turned back into its code: "$" stands for USD, CAD
// and MXN among others, and "din" for DZD, KWD and RSD. Some codes, such as CHF and UGX, stand for
// themselves, which keeps them apart from an absent code, for which QHash::value() returns an
// empty string unless given a default. Keys are upper case, so "usd" finds nothing. A new entry
// needs a code not listed yet, because a repeated key keeps just one of its values.
const QHash<QString, QString>& CurrencySymbols::table() {
    // 160 codes; looked up by the code exactly as stored (no case folding).
    static const QHash<QString, QString> symbols = {
        {u"AFN"_s, u"Af."_s},  {u"TOP"_s, u"T$"_s},    {u"MGA"_s, u"Ar"_s},    {u"THB"_s, u"฿"_s},
        {u"PAB"_s, u"B/."_s},  {u"ETB"_s, u"Birr"_s},  {u"VEF"_s, u"Bs"_s},    {u"BOB"_s, u"Bs"_s},
        {u"GHS"_s, u"GHS"_s},  {u"CRC"_s, u"₡"_s},     {u"NIO"_s, u"C$"_s},    {u"GMD"_s, u"GMD"_s},
        {u"MKD"_s, u"din"_s},  {u"BHD"_s, u"din"_s},   {u"DZD"_s, u"din"_s},   {u"IQD"_s, u"din"_s},
        {u"JOD"_s, u"din"_s},  {u"KWD"_s, u"din"_s},   {u"LYD"_s, u"din"_s},   {u"RSD"_s, u"din"_s},
        {u"TND"_s, u"din"_s},  {u"AED"_s, u"dh"_s},    {u"MAD"_s, u"dh"_s},    {u"STD"_s, u"Db"_s},
        {u"BSD"_s, u"$"_s},    {u"FJD"_s, u"$"_s},     {u"GYD"_s, u"$"_s},     {u"KYD"_s, u"$"_s},
        {u"LRD"_s, u"$"_s},    {u"SBD"_s, u"$"_s},     {u"SRD"_s, u"$"_s},     {u"AUD"_s, u"$"_s},
        {u"BBD"_s, u"$"_s},    {u"BMD"_s, u"$"_s},     {u"BND"_s, u"$"_s},     {u"BZD"_s, u"$"_s},
        {u"CAD"_s, u"$"_s},    {u"HKD"_s, u"$"_s},     {u"JMD"_s, u"$"_s},     {u"NAD"_s, u"$"_s},
        {u"NZD"_s, u"$"_s},    {u"SGD"_s, u"$"_s},     {u"TTD"_s, u"$"_s},     {u"TWD"_s, u"NT$"_s},
        {u"USD"_s, u"$"_s},    {u"XCD"_s, u"$"_s},     {u"VND"_s, u"₫"_s},     {u"AMD"_s, u"Dram"_s},
        {u"CVE"_s, u"$"_s},    {u"EUR"_s, u"€"_s},     {u"AWG"_s, u"Afl."_s},  {u"HUF"_s, u"Ft"_s},
        {u"BIF"_s, u"FBu"_s},  {u"CDF"_s, u"FrCD"_s},  {u"CHF"_s, u"CHF"_s},   {u"DJF"_s, u"Fdj"_s},
        {u"GNF"_s, u"FG"_s},   {u"RWF"_s, u"RF"_s},    {u"XOF"_s, u"CFA"_s},   {u"XPF"_s, u"FCFP"_s},
        {u"KMF"_s, u"CF"_s},   {u"XAF"_s, u"FCFA"_s},  {u"HTG"_s, u"HTG"_s},   {u"PYG"_s, u"Gs"_s},
        {u"UAH"_s, u"₴"_s},    {u"PGK"_s, u"PGK"_s},   {u"LAK"_s, u"₭"_s},     {u"CZK"_s, u"Kč"_s},
        {u"SEK"_s, u"kr"_s},   {u"ISK"_s, u"kr"_s},    {u"DKK"_s, u"kr"_s},    {u"NOK"_s, u"kr"_s},
        {u"HRK"_s, u"kn"_s},   {u"MWK"_s, u"MWK"_s},   {u"ZMK"_s, u"ZWK"_s},   {u"AOA"_s, u"Kz"_s},
        {u"MMK"_s, u"K"_s},    {u"GEL"_s, u"GEL"_s},   {u"LVL"_s, u"Ls"_s},    {u"ALL"_s, u"Lek"_s},
        {u"HNL"_s, u"L"_s},    {u"SLL"_s, u"SLL"_s},   {u"MDL"_s, u"MDL"_s},   {u"RON"_s, u"RON"_s},
        {u"BGN"_s, u"lev"_s},  {u"SZL"_s, u"SZL"_s},   {u"TRY"_s, u"TL"_s},    {u"LTL"_s, u"Lt"_s},
        {u"LSL"_s, u"LSL"_s},  {u"AZN"_s, u"man."_s},  {u"BAM"_s, u"KM"_s},    {u"MZN"_s, u"MTn"_s},
        {u"NGN"_s, u"₦"_s},    {u"ERN"_s, u"Nfk"_s},   {u"BTN"_s, u"Nu."_s},   {u"MRO"_s, u"MRO"_s},
        {u"MOP"_s, u"MOP"_s},  {u"CUP"_s, u"$"_s},     {u"CUC"_s, u"$"_s},     {u"ARS"_s, u"$"_s},
        {u"CLF"_s, u"UF"_s},   {u"CLP"_s, u"$"_s},     {u"COP"_s, u"$"_s},     {u"DOP"_s, u"$"_s},
        {u"MXN"_s, u"$"_s},    {u"PHP"_s, u"₱"_s},     {u"UYU"_s, u"$"_s},     {u"FKP"_s, u"£"_s},
        {u"GIP"_s, u"£"_s},    {u"SHP"_s, u"£"_s},     {u"EGP"_s, u"E£"_s},    {u"LBP"_s, u"L£"_s},
        {u"SDG"_s, u"SDG"_s},  {u"SSP"_s, u"SSP"_s},   {u"GBP"_s, u"£"_s},     {u"SYP"_s, u"£"_s},
        {u"BWP"_s, u"P"_s},    {u"GTQ"_s, u"Q"_s},     {u"ZAR"_s, u"R"_s},     {u"BRL"_s, u"R$"_s},
        {u"OMR"_s, u"Rial"_s}, {u"QAR"_s, u"Riyal"_s}, {u"YER"_s, u"Rial"_s},  {u"IRR"_s, u"Rial"_s},
        {u"KHR"_s, u"Riel"_s}, {u"MYR"_s, u"RM"_s},    {u"SAR"_s, u"Riyal"_s}, {u"BYR"_s, u"BYR"_s},
        {u"RUB"_s, u"₽"_s},  {u"MUR"_s, u"Rs"_s},    {u"SCR"_s, u"SCR"_s},   {u"LKR"_s, u"Rs"_s},
        {u"NPR"_s, u"Rs"_s},   {u"INR"_s, u"₹"_s},     {u"PKR"_s, u"Rs"_s},    {u"IDR"_s, u"Rp"_s},
        {u"ILS"_s, u"₪"_s},    {u"KES"_s, u"Ksh"_s},   {u"SOS"_s, u"SOS"_s},   {u"TZS"_s, u"TSh"_s},
        {u"UGX"_s, u"UGX"_s},  {u"PEN"_s, u"S/"_s},    {u"KGS"_s, u"KGS"_s},   {u"UZS"_s, u"soʼm"_s},
        {u"TJS"_s, u"Som"_s},  {u"BDT"_s, u"৳"_s},     {u"WST"_s, u"WST"_s},   {u"KZT"_s, u"₸"_s},
        {u"MNT"_s, u"₮"_s},    {u"VUV"_s, u"VUV"_s},   {u"KPW"_s, u"₩"_s},     {u"KRW"_s, u"₩"_s},
        {u"JPY"_s, u"¥"_s},    {u"CNY"_s, u"¥"_s},     {u"PLN"_s, u"zł"_s},    {u"MVR"_s, u"Rf"_s},
        {u"NLG"_s, u"NAf"_s},  {u"ZMW"_s, u"ZK"_s},    {u"ANG"_s, u"ƒ"_s},     {u"TMT"_s, u"TMT"_s},
    };
    // The reference stays valid until the program exits, and C++ runs the setup of a local static
    // once even when several threads arrive together. QHash has no defined order, so a list for
    // display has to be sorted by its user.
    return symbols;
}
