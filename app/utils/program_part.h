#pragma once

#include <QString>
#include <stdexcept>
#include <string>

// A part of the program built as a library of its own, in the folder the
// logic's libraries are loaded from (data/libapp_phone.so, ...). Such a part
// links large libraries the first page never needs, so it is loaded the
// first time it is asked for instead of with the program.
class ProgramPart {
public:
    // The part's interface, as returned by the function entryName that its
    // library exports. The library is loaded once; later calls find it
    // loaded. Throws std::runtime_error naming the file when it is missing,
    // cannot be loaded or lacks the entry.
    template <class Interface>
    static const Interface& load(const char* fileName, const char* entryName) {
        using Entry = const Interface* (*)();
        const Interface* part = reinterpret_cast<Entry>(entry(fileName, entryName))();
        if (!part)
            throw std::runtime_error(std::string("The program part ") + fileName + " gave no interface");
        return *part;
    }

    // The folder this library was loaded from, where the parts are built.
    static QString folder();

private:
    static QFunctionPointer entry(const char* fileName, const char* entryName);
};
