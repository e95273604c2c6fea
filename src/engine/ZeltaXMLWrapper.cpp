/*
 * Loads an XML file into a multimap of objects by name, and writes a separately built list of
 * objects back to XML, all through one shared instance. For reading, open flattens the document,
 * find selects the objects of one name, getValues drains the current one and next steps to the
 * following one. For writing, beginObject and addValue fill the write list, which save turns into
 * a document. The two sides share the file name but no data, so loaded objects are not saved again
 * unless they are added to the write list.
 */
#include "engine/ZeltaXMLWrapper.h"

#include <tinyxml2.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/DataFile.h"

using namespace tinyxml2;

XmlWrapperState& xmlWrapperState() {
    static XmlWrapperState state;
    return state;
}

// destroyInstance deletes the object, so a reference kept from before it must not be used. The
// next call here builds a new, empty wrapper.
ZeltaXMLWrapper& ZeltaXMLWrapper::instance() {
    auto& slot = xmlWrapperState().instance;
    if (!slot) slot = std::make_unique<ZeltaXMLWrapper>();
    return *slot;
}

bool ZeltaXMLWrapper::exists() { return xmlWrapperState().instance != nullptr; }

void ZeltaXMLWrapper::destroyInstance() { xmlWrapperState().reset(); }

namespace {

const char* textOf(const XMLNode* node) {
    const char* v = node->Value();
    return v ? v : "";
}

// Files node N and, recursively, its groups and key elements.
void readNode(const XMLNode* n, const std::function<void(XmlObject)>& fileGroup,
              const std::function<void(const std::string&, const std::string&)>& fileKey) {
    const XMLNode* first = n->FirstChild();
    if (!first) return;  // empty elements, declarations, comments
    // The first child decides what the node is: if it has a child of its own the node is a group,
    // and if it is text the node is a key.
    if (first->FirstChild()) {
        XmlObject group{textOf(n), {}};
        for (const XMLNode* c = n->FirstChild(); c; c = c->NextSibling()) {
            const XMLNode* cFirst = c->FirstChild();
            if (!cFirst) continue;  // a key without text gives no pair
            // A child is filed under its own name as well as in its group. For a group A holding
            // key B with text x, fileKey gets (B, x) first, then A gains the same pair, so find
            // works with either name. Inner groups are filed before the outer one.
            readNode(c, fileGroup, fileKey);
            if (const XMLText* text = cFirst->ToText()) group.pairs.emplace_back(textOf(c), textOf(text));
        }
        fileGroup(std::move(group));
    } else if (const XMLText* text = first->ToText()) {
        fileKey(textOf(n), textOf(text));
    }
}

// The document goes to a temporary file beside the target, which is renamed
// over the old file only once it is whole on disk: a failed or cut-off write
// leaves the old file as it was.
bool writeReplacing(XMLDocument& doc, const std::string& path) {
    const std::string temp = path + ".saving";
    FILE* f = std::fopen(temp.c_str(), "wb");
    bool ok = f != nullptr;
    if (ok) {
        ok = doc.SaveFile(f, false) == XML_SUCCESS;
        // The call stands before "&& ok" so that it runs even after an earlier failure; fclose in
        // particular must always be reached once the file is open.
        ok = std::fflush(f) == 0 && ok;
        // The data is forced to disk before the rename, so the target name does not come to point
        // at contents still waiting to be written.
        ok = ::fsync(fileno(f)) == 0 && ok;
        ok = std::fclose(f) == 0 && ok;
    }
    if (ok) ok = std::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) {
        // Saved at once, because std::remove may overwrite errno before the message is printed.
        int error = errno;
        if (f) std::remove(temp.c_str());
        std::printf("Could not write %s: %s\n", path.c_str(), std::strerror(error));
    }
    return ok;
}

}  // namespace

void ZeltaXMLWrapper::clearSelection() {
    selected_ = false;
    first_ = end_ = current_ = objects_.end();
    valueCursor_ = 0;
}

// Clearing the map invalidates iterators to its elements, so the selection has to be dropped with
// it.
void ZeltaXMLWrapper::clearObjects() {
    objects_.clear();
    clearSelection();
}

void ZeltaXMLWrapper::fileObject(XmlObject object) {
    // The name is copied out first because the object holding it is moved in the same call.
    std::string name = object.name;
    objects_.emplace(std::move(name), std::move(object));  // after any of the same name
}

void ZeltaXMLWrapper::open(const std::string& fileName, int mode) {
    fileName_ = fileName;
    mode_ = mode;
    // Write mode stops here and leaves loaded objects, the selection and any pending write list
    // untouched.
    if (mode != XmlRead) return;
    clearObjects();
    XMLDocument doc;
    if (doc.LoadFile(dataPath(fileName).c_str()) != XML_SUCCESS) throw Exceptions::InvalidXMLParameter(fileName);
    auto fileGroup = [this](XmlObject o) { fileObject(std::move(o)); };
    auto fileKey = [this](const std::string& key, const std::string& value) {
        // Repeated keys gather in one object: three B elements give a single object B with three
        // pairs. Groups are filed as separate objects even when their names repeat.
        auto it = objects_.find(key);
        if (it != objects_.end()) {
            it->second.pairs.emplace_back(key, value);
        } else {
            fileObject(XmlObject{key, {{key, value}}});
        }
    };
    for (const XMLNode* n = doc.FirstChild(); n; n = n->NextSibling()) readNode(n, fileGroup, fileKey);
}

// Equal names keep the order in which they were filed. A repeated find rewinds to the first
// object, and a failed one drops the earlier selection.
bool ZeltaXMLWrapper::find(const std::string& name) {
    auto range = objects_.equal_range(name);
    if (range.first == range.second) {
        clearSelection();
        return false;
    }
    selected_ = true;
    first_ = current_ = range.first;
    end_ = range.second;
    valueCursor_ = 0;
    return true;
}

// Looks only at the pairs left in the current object, not at objects after it.
bool ZeltaXMLWrapper::hasMore() const {
    return selected_ && current_ != end_ && valueCursor_ < current_->second.pairs.size();
}

// A second call returns nothing until next or find resets the cursor. lastKey_ keeps its old value
// when there was no pair to read.
std::vector<std::string> ZeltaXMLWrapper::getValues() {
    std::vector<std::string> values;
    if (!selected_ || current_ == end_) return values;
    const auto& pairs = current_->second.pairs;
    for (; valueCursor_ < pairs.size(); ++valueCursor_) {
        values.push_back(pairs[valueCursor_].second);
        lastKey_ = pairs[valueCursor_].first;
    }
    return values;
}

void ZeltaXMLWrapper::next() {
    if (!selected_ || current_ == end_) return;
    auto following = std::next(current_);
    // The cursor is left alone here, so once the last object is drained hasMore stays false and a
    // reading loop can end.
    if (following == end_) return;  // stay on the last object
    current_ = following;
    valueCursor_ = 0;
}

void ZeltaXMLWrapper::beginObject(const std::string& name) {
    if (name.empty()) return;
    writeList_.push_back(XmlObject{name, {}});
}

void ZeltaXMLWrapper::addValue(const std::string& key, const std::string& value, const std::string& objectName) {
    if (!objectName.empty()) {
        // Searched from the back, so with two objects of the same name the value joins the newer
        // one.
        for (auto it = writeList_.rbegin(); it != writeList_.rend(); ++it) {
            if (it->name == objectName) {
                it->pairs.emplace_back(key, value);
                return;
            }
        }
    }
    // An empty or unmatched name makes a new entry for this value; save gathers the unnamed
    // entries into one element.
    writeList_.push_back(XmlObject{objectName, {{key, value}}});
}

bool ZeltaXMLWrapper::save() {
    XMLDocument doc;
    XMLElement* unnamed = doc.NewElement("OBJECT");
    unnamed->InsertFirstChild(doc.NewText("\n"));
    bool anyUnnamed = false;
    auto appendPairs = [&doc](XMLElement* parent, const XmlObject& o) {
        for (const auto& [key, value] : o.pairs) {
            XMLElement* k = doc.NewElement(key.c_str());
            k->InsertEndChild(doc.NewText(value.c_str()));
            parent->InsertEndChild(k);
        }
    };
    for (const XmlObject& o : writeList_) {
        if (o.name.empty()) {
            appendPairs(unnamed, o);
            anyUnnamed = true;
        } else {
            XMLElement* group = doc.NewElement(o.name.c_str());
            appendPairs(group, o);
            doc.InsertEndChild(group);
        }
    }
    // Linked after the loop, so the unnamed values follow every named group, wherever they stood
    // in the write list.
    doc.InsertEndChild(unnamed);
    if (!anyUnnamed) doc.DeleteNode(unnamed);
    // Emptied before the write is tried, so after a false return the caller has to add the values
    // again to retry.
    writeList_.clear();
    return writeReplacing(doc, dataPath(fileName_));
}
