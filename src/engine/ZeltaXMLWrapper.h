#pragma once
// The one reader and writer of the game's XML files (levels, the editor's
// catalogue). A file is a flat sequence of named objects, each an ordered
// list of (key, value) texts; tinyxml2 does the parsing and printing.

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace Exceptions {
// Thrown by a read-mode open when the file is missing or not well-formed.
class InvalidXMLParameter : public std::runtime_error {
public:
    explicit InvalidXMLParameter(const std::string& fileName)
        : std::runtime_error("ERROR! CANNOT OPEN FILE : " + fileName) {}
};
}  // namespace Exceptions

enum XmlOpenMode : int { XmlRead = 1, XmlWrite = 2 };

struct XmlObject {
    std::string name;
    std::vector<std::pair<std::string, std::string>> pairs;
};

// Base of the process-wide single objects.
template <class T>
class Abstract_Single {
public:
    virtual ~Abstract_Single() = default;
    virtual bool isSingle() const { return true; }
};

class ZeltaXMLWrapper : public Abstract_Single<ZeltaXMLWrapper> {
public:
    using ObjectMap = std::multimap<std::string, XmlObject>;

    // Created on first use; destroyInstance deletes it (screen manager, tests).
    static ZeltaXMLWrapper& instance();
    static bool exists();
    static void destroyInstance();

    // Remembers the name and mode; read mode loads and files the document and
    // throws Exceptions::InvalidXMLParameter when it cannot (objects stay empty).
    void open(const std::string& fileName, int mode);

    // Selects every object of that name; false when there is none.
    bool find(const std::string& name);
    bool hasMore() const;
    // The current object's values from the cursor to the end; moves the cursor to the end.
    std::vector<std::string> getValues();
    void next();

    void beginObject(const std::string& name);
    void addValue(const std::string& key, const std::string& value, const std::string& objectName);
    // Writes the write list to the remembered file and empties it; false (with
    // a line on stdout) when the file could not be written, which then keeps
    // its old contents.
    bool save();

    void clearObjects();
    const ObjectMap& objects() const { return objects_; }
    const std::vector<XmlObject>& writeList() const { return writeList_; }
    const std::string& lastKey() const { return lastKey_; }
    const std::string& fileName() const { return fileName_; }
    int mode() const { return mode_; }

private:
    void fileObject(XmlObject object);
    void clearSelection();

    std::string fileName_;
    int mode_ = 0;
    ObjectMap objects_;
    bool selected_ = false;
    ObjectMap::iterator first_{}, end_{}, current_{};
    std::size_t valueCursor_ = 0;
    std::string lastKey_;
    std::vector<XmlObject> writeList_;
};

// The owning pointer behind instance(); reset deletes the wrapper.
struct XmlWrapperState {
    std::unique_ptr<ZeltaXMLWrapper> instance;
    void reset() { instance.reset(); }
};
XmlWrapperState& xmlWrapperState();
