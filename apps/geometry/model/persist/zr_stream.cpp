/*
 * Stores a graph of objects as one flat item in main memory and builds it up again. The writer
 * runs twice over the same objects: a counting pass finds the size and the record lengths,
 * end_pass creates the item, and the writing pass fills it through the file system's cursor. Each
 * object gets an index when first met and is only an index after that, so shared and circular
 * references survive. The reader keeps the same index table and makes objects through its
 * factories. The first error is kept in the file system and stops further transfer, so callers may
 * test for failure late.
 */
#include "apps/geometry/model/persist/zr_stream.h"

#include <algorithm>
#include <cstring>

#include "base/heap.h"
#include "storage/app_folders.h"
#include "storage/geometry/geom_stream_format.h"
#include "storage/mcs_area.h"
#include "storage/mcs_folders.h"

// --- ZRArray -------------------------------------------------------------------------------------

ZRArray::~ZRArray() {
    heap_free(items_);
}

// Returns false with the array unchanged when the size is negative or memory runs out. The array
// holds bare pointers: shrinking or freeing it deletes none of the objects.
bool ZRArray::set_size(int32_t size) {
    if (size < 0) return false;
    if (size == 0) {
        heap_free(items_);
        items_ = nullptr;
        size_ = capacity_ = 0;
        return true;
    }
    if (items_ == nullptr || size > capacity_) {
        int32_t capacity = size;
        if (items_ != nullptr) {
            int32_t step = step_;
            // With no step given the room grows by an eighth of the size, held between 4 and 1024.
            // A full array of 100 asked for 101 takes a step of 100 / 8 = 12 and gets room for
            // 112.
            if (step == 0) {
                step = size_ / 8;
                if (step < 4) step = 4;
                if (step > 1024) step = 1024;
            }
            capacity = capacity_ + step;
            if (capacity < size) capacity = size;
        }
        auto* grown =
            static_cast<void**>(heap_alloc(sizeof(void*) * static_cast<size_t>(capacity)));
        if (grown == nullptr) return false;
        for (int32_t i = 0; i < capacity; ++i) grown[i] = i < size_ ? items_[i] : nullptr;
        heap_free(items_);
        items_ = grown;
        capacity_ = capacity;
    }
    // Shrinking leaves old pointers behind the new end, so slots that come back into use within
    // the same room must be cleared here.
    for (int32_t i = size_; i < size; ++i) items_[i] = nullptr;
    size_ = size;
    return true;
}

// An index outside the array is ignored; set never grows it, so set_size has to come first.
void ZRArray::set(int32_t index, void* item) {
    if (index >= 0 && index < size_) items_[index] = item;
}

// --- File systems ------------------------------------------------------------------------------

namespace {

// Clears the whole field first, so names can be copied and compared over NAME_SIZE bytes, and cuts
// a longer name to leave a terminator. Null gives an empty name.
void copy_name(char* out, const char* name) {
    std::memset(out, 0, ZRFileSystem::NAME_SIZE);
    if (name != nullptr) std::strncpy(out, name, ZRFileSystem::NAME_SIZE - 1);
}

}  // namespace

void ZRFileSystem::item_name(char* out) const {
    std::memcpy(out, item_, NAME_SIZE);
}

void ZRFileSystem::folder_name(char* out) {
    std::memcpy(out, folder_, NAME_SIZE);
}

void ZRFileSystem::set_item(const char* name) {
    copy_name(item_, name);
    error_ = 0;
}

void ZRFileSystem::set_folder(const char* name) {
    copy_name(folder_, name);
    error_ = 0;
}

void ZRFileSystem::create(bool, uint32_t) {}

int ZRFileSystem::read_bytes(void*, uint32_t) {
    return 0;
}

int ZRFileSystem::write_bytes(const void*, uint32_t) {
    return 0;
}

// Checks everything before it changes anything, so a refused name leaves the old names and the
// open state as they were. With an item name the folder may be empty; without one the folder
// itself is meant and must pass its check.
int32_t ZRFileSystem::rename(const char* new_item, const char* new_folder) {
    if (new_item != nullptr && new_item[0] != 0) {
        error_ = check_item_name(new_item);
        if (error_ != 0) return error_;
        if (new_folder != nullptr && new_folder[0] != 0) {
            error_ = check_folder_name(new_folder);
            if (error_ != 0) return error_;
        }
    } else {
        error_ = check_folder_name(new_folder);
        if (error_ != 0) return error_;
    }
    if (is_open()) close();
    set_item(new_item);
    set_folder(new_folder);
    return 0;
}

int32_t ZRFileSystem::move_to_folder(const char* folder_to) {
    if (std::strncmp(folder_to, folder(), NAME_SIZE - 1) == 0) return 0;
    // rename ends in set_item, which clears item_ before copying, so the name has to be passed
    // from a copy.
    char name[NAME_SIZE];
    item_name(name);
    return rename(name, folder_to);
}

ZRMCSFileSystem::ZRMCSFileSystem() {
    type_ = GEOM_ITEM_TYPE;
}

// The current folder is looked up once and then kept in folder_, so a later change of the current
// folder does not move this file system until set_folder is called.
const char* ZRMCSFileSystem::folder() {
    if (folder_[0] == 0) {
        // A file system without a folder name works in main memory's current folder.
        const int index = mcs_folder_index_at(mcs_area().header.current_folder);
        const McsFolderEntry* entry = index != 0 ? mcs_folder_at(index) : nullptr;
        if (entry != nullptr) {
            std::memcpy(folder_, entry->key.bytes, MCS_KEY_SIZE);
            folder_[NAME_SIZE - 1] = 0;
        }
    }
    return folder_;
}

void ZRMCSFileSystem::folder_name(char* out) {
    // Called for its effect: it fills an empty folder_ before the base class copies it out.
    folder();
    ZRFileSystem::folder_name(out);
}

// Finds the item and puts the cursor at its first byte. The type is compared last, so
// ZR_ERR_WRONG_TYPE tells create that an item of that name exists but belongs to something else.
int32_t ZRMCSFileSystem::locate() {
    int32_t code = check_item_name(item_);
    if (code == 0) code = check_folder_name(folder_);
    if (code != 0) return code;
    uint32_t size = 0;
    uint32_t data = 0;
    uint8_t type = 0;
    uint32_t entry = 0;
    code = mcs_item_find(folder(), item_, &size, &entry, &type, &data);
    if (code != 0) return code;
    cursor_ = mcs_at(data);
    remaining_ = size;
    position_ = 0;
    if (type != type_) return ZR_ERR_WRONG_TYPE;
    return 0;
}

// Without the flag this only opens an existing item. With it the item ends up at the wanted size,
// ready to be filled from the start; an existing item of another type is never overwritten.
void ZRMCSFileSystem::create(bool create_flag, uint32_t size) {
    error_ = check_item_name(item_);
    if (error_ == 0) error_ = check_folder_name(folder_);
    if (error_ != 0) {
        state_ &= static_cast<uint8_t>(~1);
        return;
    }
    error_ = locate();
    if (create_flag) {
        uint32_t entry_pos = 0;
        uint32_t old_size = 0;
        uint8_t type = 0;
        if (mcs_item_find(folder(), item_, &old_size, &entry_pos, &type, nullptr) == 0 &&
            (mcs_dir_entry_read(entry_pos).flags & MCS_ITEM_LOCKED) != 0) {
            error_ = ZR_ERR_LOCKED;
            state_ &= static_cast<uint8_t>(~1);
            return;
        }
        // Sizes are rounded up to a multiple of 4: 10 becomes 13 & ~3 = 12, and 12 stays 12.
        uint32_t size4 = (size + 3) & ~uint32_t{3};
        if (size4 == 0) size4 = 4;  // main memory holds no empty item
        if (error_ == 0) {
            int code = 0;
            // An existing item is fitted in place: its tail is cut, or zeros are added at its end.
            // The bytes that remain are old data until the writing pass goes over them.
            if (old_size > size4) {
                code = mcs_item_cut_bytes(folder(), item_, size4, old_size - size4);
            } else if (old_size < size4) {
                static const uint8_t kZeros[256] = {};
                uint32_t at = old_size;
                while (code == 0 && at < size4) {
                    // Going from 100 to 700 bytes inserts 256, 256 and then 88 zeros.
                    const uint32_t n = size4 - at < sizeof kZeros ? size4 - at : sizeof kZeros;
                    code = mcs_item_insert_bytes(folder(), item_, at, n, kZeros);
                    at += n;
                }
            }
            error_ = code;
        } else if (error_ != ZR_ERR_WRONG_TYPE) {
            error_ = mcs_item_write(folder(), item_, type_, size4, nullptr);
            if (error_ == 0) {
                uint32_t data = 0;
                uint32_t found = 0;
                error_ = mcs_item_find(folder(), item_, &found, nullptr, nullptr, &data);
                // The item was made without source data, so it is cleared to give the padding at
                // its end a defined value.
                if (error_ == 0) std::memset(mcs_at(data), 0, found);
            }
        }
        // The resize made the cursor and the remaining count of the first locate stale, so both
        // are taken again.
        if (error_ == 0) error_ = locate();
    }
    if (error_ == 0) {
        state_ |= 1;
    } else {
        state_ &= static_cast<uint8_t>(~1);
    }
}

// The position and the error stay, so a failure can still be asked for after closing.
void ZRMCSFileSystem::close() {
    state_ &= static_cast<uint8_t>(~1);
    cursor_ = nullptr;
    remaining_ = 0;
}

// Refreshes the cursor of an item that is already open, looking up its address again and going on
// at position_. It does not open a closed item; that is create's work. An item now shorter than
// the position gives ZR_ERR_OPEN.
void ZRMCSFileSystem::open() {
    if (!exists() || !is_open() || error_ != 0) return;
    uint32_t size = 0;
    uint32_t data = 0;
    if (mcs_item_find(folder(), item_, &size, nullptr, nullptr, &data) != 0 || size < position_) {
        remaining_ = 0;
        error_ = ZR_ERR_OPEN;
        return;
    }
    cursor_ = mcs_at(data) + position_;
    remaining_ = size - position_;
}

bool ZRMCSFileSystem::exists() {
    uint32_t size = 0;
    return mcs_item_find(folder(), item_, &size, nullptr, nullptr, nullptr) == 0;
}

uint32_t ZRMCSFileSystem::size() {
    uint32_t size = 0;
    if (mcs_item_find(folder(), item_, &size, nullptr, nullptr, nullptr) != 0) return 0;
    return size;
}

// A short read still delivers the bytes there are and then sets ZR_ERR_SHORT. A request for 0
// bytes also counts as short, so read_string returns before asking for an empty text.
int ZRMCSFileSystem::read_bytes(void* destination, uint32_t n) {
    if (!is_open()) return 0;
    if (error_ == 0) {
        if (cursor_ != nullptr && remaining_ > 0 && n != 0) {
            const uint32_t k = n < remaining_ ? n : remaining_;
            std::memcpy(destination, cursor_, k);
            cursor_ += k;
            position_ += k;
            remaining_ -= k;
            if (k < n) error_ = ZR_ERR_SHORT;
        } else {
            error_ = ZR_ERR_SHORT;
        }
    }
    return is_open() && error_ == 0 ? 1 : 0;
}

// Fills only the room that create made and never makes the item larger. A call that finds no room
// left sets ZR_ERR_NO_ROOM, and later calls then write nothing.
int ZRMCSFileSystem::write_bytes(const void* source, uint32_t n) {
    if (!is_open()) return 0;
    if (error_ == 0 && n != 0) {
        if (cursor_ != nullptr && remaining_ > 0) {
            const uint32_t k = n < remaining_ ? n : remaining_;
            std::memcpy(cursor_, source, k);
            cursor_ += k;
            position_ += k;
            remaining_ -= k;
        } else {
            error_ = ZR_ERR_NO_ROOM;
        }
    }
    return is_open() && error_ == 0 ? 1 : 0;
}

int32_t ZRMCSFileSystem::rename(const char* new_item, const char* new_folder) {
    char old_item[NAME_SIZE];
    char old_folder[NAME_SIZE];
    item_name(old_item);
    folder_name(old_folder);
    // The base call replaces both names, so the old ones are saved above. folder_name has already
    // turned an empty folder into the current one, which makes the comparisons below meaningful.
    const int32_t code = ZRFileSystem::rename(new_item, new_folder);
    if (code != 0) return code;
    const bool old_empty = old_item[0] == 0;
    const bool new_empty = item_[0] == 0;
    int32_t result = 0;
    // No item name before or after means the folder is renamed. Otherwise a changed folder moves
    // the item, taking a new item name along in the same step, and a changed item name alone is a
    // rename within the folder.
    if (old_empty && new_empty) {
        if (std::strncmp(old_folder, folder(), NAME_SIZE) != 0) {
            result = mcs_folder_rename(old_folder, folder());
        }
    } else if (std::strncmp(old_folder, folder(), NAME_SIZE) != 0) {
        result = mcs_item_move(old_folder, old_item, folder(), item_);
    } else if (std::strncmp(old_item, item_, NAME_SIZE) != 0) {
        result = mcs_item_rename(folder(), old_item, item_);
    }
    error_ = result;
    return result;
}

// Without an item name the whole folder is deleted, so the item must be set before one item is to
// be removed.
int32_t ZRMCSFileSystem::remove() {
    int32_t result = 0;
    if (item_[0] == 0) {
        result = mcs_folder_delete(folder());
    } else {
        result = mcs_item_delete(folder(), item_);
    }
    close();
    return result;
}

// --- Bit fields
// ------------------------------------------------------------------------------------

void ZRBitFieldWriteBuffer::put(int n, uint32_t value) {
    // A field never starts in a group that cannot hold all of it. With group_ 2 and 5 bits used of
    // the first byte, 3 + 8 = 11 bits are free, so a field of 12 bits first fills the group with
    // zeros and starts in the next one.
    if (bits_left_ + 8 * (group_ - sent_ - 1) < n) flush();
    // Bits go out highest first, and bits of the value above n are ignored.
    for (int bit = n - 1; bit >= 0; --bit) {
        if (((value >> bit) & 1) != 0) current_ |= mask_;
        mask_ >>= 1;
        --bits_left_;
        if (mask_ == 0) {
            write_byte(current_);
            current_ = 0;
            mask_ = 0x80;
            bits_left_ = 8;
        }
    }
}

// Completes the started byte and then the group with zero bytes. The put calls in the loop cannot
// come back here, because a fresh byte always has the 8 bits they need.
void ZRBitFieldWriteBuffer::flush() {
    if (mask_ != 0x80) {
        write_byte(current_);
        current_ = 0;
        mask_ = 0x80;
        bits_left_ = 8;
    }
    while (sent_ != 0) put(8, 0);
}

void ZRBitFieldWriteBuffer::write_byte(uint8_t byte) {
    sink_.write_byte(byte);
    // Counts the bytes of the current group; 0 means that the stream stands at a group boundary.
    sent_ = (sent_ + 1) % group_;
}

// Mirrors ZRBitFieldWriteBuffer::put, so fields must be read with the widths and the order in
// which they were written. Otherwise the two sides skip padding at different places. A mask of 0
// means no byte is held, and the next one is fetched only when a bit of it is needed.
uint32_t ZRBitFieldReadBuffer::get(int n) {
    const int available = (mask_ == 0 ? 0 : bits_left_) + 8 * (group_ - fetched_);
    if (available < n) refill();
    uint32_t result = 0;
    for (int i = 0; i < n; ++i) {
        if (mask_ == 0) {
            current_ = read_byte();
            mask_ = 0x80;
            bits_left_ = 8;
        }
        result <<= 1;
        if ((current_ & mask_) != 0) result |= 1;
        mask_ >>= 1;
        --bits_left_;
    }
    return result;
}

// Drops the rest of the current byte and reads past the padding, so that the next field starts at
// a group boundary as the writer left it.
void ZRBitFieldReadBuffer::refill() {
    mask_ = 0;
    bits_left_ = 0;
    while (fetched_ % group_ != 0) {
        (void)read_byte();
    }
    fetched_ = 0;
}

uint8_t ZRBitFieldReadBuffer::read_byte() {
    if (fetched_ >= group_) fetched_ = 0;
    ++fetched_;
    return source_.read_byte();
}

// --- Factories
// ---------------------------------------------------------------------------------------

ZRSequenceableObject* ZRObjectFactory::create_from_file(ZRReadMCSFile& file, int32_t& class_id) {
    // The class id comes straight after the index and the optional length, and read_object calls
    // read only after it has been taken. An object's write must therefore put out its id first,
    // and its read must not expect it.
    class_id = static_cast<int32_t>(file.read_count());
    if (file.failed()) return nullptr;
    return create(class_id);
}

CompoundObjectFactory::~CompoundObjectFactory() {
    delete first_;
    delete second_;
}

// The first factory that makes an object wins; the second is asked only after a null.
ZRSequenceableObject* CompoundObjectFactory::create(int32_t class_id) {
    ZRSequenceableObject* object = first_ != nullptr ? first_->create(class_id) : nullptr;
    if (object == nullptr && second_ != nullptr) object = second_->create(class_id);
    return object;
}

bool CompoundObjectFactory::handles(int32_t factory) const {
    return (first_ != nullptr && first_->handles(factory)) ||
           (second_ != nullptr && second_->handles(factory));
}

// Takes ownership in every case: a factory whose id is already handled is deleted at once, so the
// caller must not use the pointer afterwards.
void CompoundObjectFactory::add_factory(ZRObjectFactory* factory) {
    if (factory == nullptr) return;
    if (handles(factory->factory_id())) {
        delete factory;
        return;
    }
    if (first_ == nullptr) {
        first_ = factory;
        return;
    }
    if (second_ == nullptr) {
        second_ = factory;
        return;
    }
    // With both places taken, the second becomes a pair of the old second and the new factory.
    // Adding A, B, C and D gives A and ((B, C), D), so they are still asked in the order they were
    // added.
    auto* pair = new CompoundObjectFactory;
    if (pair == nullptr) {
        delete factory;
        return;
    }
    pair->first_ = second_;
    pair->second_ = factory;
    second_ = pair;
}

// --- Writing
// ---------------------------------------------------------------------------------------

namespace {

ZRFileSystem* new_file_system(const char* item_name) {
    auto* fs = new ZRMCSFileSystem;
    if (fs != nullptr) {
        fs->set_item(item_name);
        fs->set_folder(FOLDER_GEOM);
    }
    return fs;
}

}  // namespace

ZRWriteMCSFile::ZRWriteMCSFile(const char* item_name)
    : fs_(new_file_system(item_name)), bits_(*this) {}

// The file system belongs to the writer from here on and is deleted with it.
ZRWriteMCSFile::ZRWriteMCSFile(ZRFileSystem* file_system) : fs_(file_system), bits_(*this) {}

ZRWriteMCSFile::~ZRWriteMCSFile() {
    delete fs_;
    heap_free(lengths_);
}

void ZRWriteMCSFile::write_bytes(const void* source, uint32_t n) {
    // The counting pass only adds up sizes, so objects use the same write code in both passes and
    // need not know which one runs.
    if (writing_ != 0) {
        if (failed()) return;
        written_ += n;
        fs_->write_bytes(source, n);
    } else {
        counted_ += n;
    }
}

void ZRWriteMCSFile::write_u16(uint16_t value) {
    uint8_t bytes[2];
    geom_put_u16(bytes, value);
    write_bytes(bytes, 2);
}

void ZRWriteMCSFile::write_u32(uint32_t value) {
    uint8_t bytes[4];
    geom_put_u32(bytes, value);
    write_bytes(bytes, 4);
}

// Without wide_ only the low 16 bits are stored, so counts must stay below 65536. The reader must
// use the same width.
void ZRWriteMCSFile::write_count(uint32_t value) {
    if (wide_) {
        write_u32(value);
    } else {
        write_u16(static_cast<uint16_t>(value));
    }
}

// Stores the byte count and the bytes without a terminator. Null is stored as an empty text and
// reads back as one.
void ZRWriteMCSFile::write_string(const char* text) {
    const size_t length = text == nullptr ? 0 : std::strlen(text);
    write_count(static_cast<uint32_t>(length));
    if (length > 0) write_bytes(text, static_cast<uint32_t>(length));
}

void ZRWriteMCSFile::write_number(const GeoNum& number) {
    uint8_t bytes[GEOM_NUMBER_BYTES];
    geom_number_to_stream(number, bytes);
    write_bytes(bytes, GEOM_NUMBER_BYTES);
}

void ZRWriteMCSFile::write_byte(uint8_t byte) {
    write_bytes(&byte, 1);
}

bool ZRWriteMCSFile::record_length(int32_t index, uint32_t length) {
    if (index >= lengths_size_) {
        // Grows past the index with 16 to spare: index 1 gives 17 entries, and index 17 then gives
        // 33. Should memory run out, the old table stays valid.
        const int32_t size = index + 16;
        const size_t bytes = sizeof(uint32_t) * static_cast<size_t>(size);
        void* grown = lengths_ == nullptr ? heap_alloc(bytes) : heap_realloc(lengths_, bytes);
        if (grown == nullptr) return false;
        lengths_ = static_cast<uint32_t*>(grown);
        for (int32_t i = lengths_size_; i < size; ++i) lengths_[i] = 0;
        lengths_size_ = size;
    }
    lengths_[index] = length;
    return true;
}

void ZRWriteMCSFile::write_object(ZRSequenceableObject* object) {
    if (object == nullptr) {
        write_count(0);
        return;
    }
    // Index 0 stands for null, so the search starts at 1. An object found here has its body in the
    // stream already, or is being written right now, and only its index is repeated.
    for (int32_t i = 1; i < index_.size(); ++i) {
        if (index_.get(i) == object) {
            write_count(static_cast<uint32_t>(i));
            return;
        }
    }
    const int32_t index = last_index_ + 1;
    if (index > ZRReadMCSFile::MAX_INDEX ||
        (index >= index_.size() && !index_.set_size(index + 1))) {
        if (fs_ != nullptr && fs_->error() == 0) fs_->set_error(ZR_ERR_BAD_FIELD);
        return;
    }
    // The object is entered before its write runs. A reference back to it from inside then finds
    // the index; otherwise a cycle would recurse without end.
    last_index_ = index;
    index_.set(index, object);
    write_count(static_cast<uint32_t>(index));
    if (!record_lengths_) {
        object->write(*this);
        return;
    }
    // The counting pass writes 0 here, which takes the same 4 bytes as the real length and keeps
    // the counted size right.
    const uint32_t announced = writing_ != 0 && index < lengths_size_ ? lengths_[index] : 0;
    write_u32(announced);
    // The length starts after its own field and includes new objects written inside. With narrow
    // counts, 8 bytes of its own plus a nested record of 10 give 8 + 2 + 4 + 10 = 24.
    const uint32_t start = offset();
    object->write(*this);
    const uint32_t length = offset() - start;
    if (writing_ == 0) {
        if (!record_length(index, length) && fs_ != nullptr && fs_->error() == 0) {
            fs_->set_error(ZR_ERR_BAD_FIELD);
        }
    } else if (length != announced && fs_ != nullptr && fs_->error() == 0) {
        // The object wrote differently in the two passes: the stream would lie about itself.
        fs_->set_error(ZR_ERR_RECORD_LENGTH);
    }
}

// Ends the counting pass; the caller then writes the same objects again in the same order. Once
// writing has begun, a further call does nothing.
void ZRWriteMCSFile::end_pass() {
    if (writing_ != 0) return;
    // A counting pass that failed (an index table or a record length that could not be kept)
    // keeps its error: the item is not created and the writing pass does not run.
    if (failed()) return;
    fs_->create(true, counted_);
    if (fs_ == nullptr || fs_->error() == 0) writing_ = 1;
    written_ = 0;
    // Indices start over so that each object gets the number it had while counting, which is also
    // its place in lengths_. A table left full would turn every object into a bare index.
    last_index_ = 0;
    (void)index_.set_size(0);
}

void ZRWriteMCSFile::begin_pass() {
    // A size counted earlier is used at once to create the item and write; without one a counting
    // pass starts.
    if (counted_ > 0) {
        if (fs_ != nullptr) fs_->create(true, counted_);
        writing_ = 1;
    } else {
        counted_ = 0;
        writing_ = 0;
    }
}

uint32_t ZRWriteMCSFile::size() {
    // While writing, this is the exact number of counted bytes; the stored item can be up to 3
    // bytes longer through rounding.
    if (writing_ != 0 && fs_ != nullptr && fs_->is_open()) return counted_;
    return fs_ != nullptr ? fs_->size() : 0;
}

// --- Reading
// ---------------------------------------------------------------------------------------

ZRReadMCSFile::ZRReadMCSFile(const char* item_name)
    : fs_(new_file_system(item_name)), bits_(*this) {}

// The objects read are not deleted here. Before this the caller either keeps them, using
// release_objects, or deletes them with destroy_objects.
ZRReadMCSFile::~ZRReadMCSFile() {
    delete fs_;
    heap_free(dependencies_);
}

// The item is opened by the first read. After an error it is not tried again, so the first error
// stays.
void ZRReadMCSFile::ensure_open() {
    if (fs_ == nullptr || fs_->is_open() || fs_->error() != 0) return;
    fs_->create(false, 0);
    position_ = 0;
}

void ZRReadMCSFile::read_bytes(uint32_t n, void* buffer) {
    // Clearing first means that a failed read gives zeros instead of stray memory, so a count read
    // after a failure is 0 and starts no long loop.
    std::memset(buffer, 0, n);
    ensure_open();
    position_ += n;
    if (fs_ != nullptr) fs_->read_bytes(buffer, n);
}

uint16_t ZRReadMCSFile::read_u16() {
    uint8_t bytes[2];
    read_bytes(2, bytes);
    return geom_get_u16(bytes);
}

uint32_t ZRReadMCSFile::read_u32() {
    uint8_t bytes[4];
    read_bytes(4, bytes);
    return geom_get_u32(bytes);
}

uint32_t ZRReadMCSFile::read_count() {
    return wide_ ? read_u32() : read_u16();
}

GeoNum ZRReadMCSFile::read_number() {
    uint8_t bytes[GEOM_NUMBER_BYTES];
    read_bytes(GEOM_NUMBER_BYTES, bytes);
    const GeoNum n = geom_number_from_stream(bytes);
    // A finite number with digits that are no decimal digits would reach the arithmetic.
    if (!geom_number_is_well_formed(n)) {
        fail(ZR_ERR_BAD_FIELD);
        return GeoNum{};
    }
    return n;
}

void ZRReadMCSFile::read_string(char* buffer, size_t capacity) {
    const uint32_t count = read_count();
    if (capacity > 0) buffer[0] = 0;
    if (failed() || count == 0) return;
    // A text too long is refused rather than cut, since the terminator needs a byte as well: a
    // buffer of 64 takes 63 bytes and refuses 64.
    if (count >= capacity) {
        fail(ZR_ERR_BAD_FIELD);
        return;
    }
    read_bytes(count, buffer);
    buffer[failed() ? 0 : count] = 0;
}

uint8_t ZRReadMCSFile::read_byte() {
    uint8_t byte = 0;
    read_bytes(1, &byte);
    return byte;
}

void ZRReadMCSFile::fail(int32_t code) {
    // Keeps the first error, which names the cause better than those that follow from it.
    if (fs_ != nullptr && fs_->error() == 0) fs_->set_error(code);
}

// Reads null, a reference to a known object or a whole new record. With depends set, the link also
// goes into the list that check_dependencies searches for cycles.
ZRSequenceableObject* ZRReadMCSFile::read_object(bool depends) {
    const uint32_t raw = read_count();
    if (raw == 0 || failed()) return nullptr;
    // Bounds the index before the table is grown to it, so a damaged count cannot ask for a huge
    // table.
    if (raw > static_cast<uint32_t>(MAX_INDEX)) {
        fail(ZR_ERR_BAD_FIELD);
        return nullptr;
    }
    const auto index = static_cast<int32_t>(raw);
    if (auto* known = static_cast<ZRSequenceableObject*>(index_.get(index))) {
        if (depends) note_dependency(reading_, index);
        return known;
    }
    const uint32_t length = record_lengths_ ? read_u32() : 0;
    if (failed()) return nullptr;
    if (record_lengths_ && length > fs_->size()) {
        fail(ZR_ERR_RECORD_LENGTH);
        return nullptr;
    }
    if (index >= index_.size() && !index_.set_size(index + 1)) {
        fail(ZR_ERR_BAD_FIELD);
        return nullptr;
    }
    const uint32_t start = position_;
    int32_t class_id = 0;
    ZRSequenceableObject* object = factories_.create_from_file(*this, class_id);
    if (failed()) {
        // The object is not in the table yet, so nobody else would delete it. From index_.set on
        // the table holds it, and later failures leave it there for destroy_objects.
        delete object;
        return nullptr;
    }
    if (object == nullptr) {
        fail(ZR_ERR_UNKNOWN_CLASS);
        return nullptr;
    }
    // Entered before its read, so that a reference back to it from inside finds the same object.
    // Such a reference can reach an object only partly filled, so a read must not rely on the
    // contents of what it gets.
    index_.set(index, object);
    const int32_t outer = reading_;
    // Names the object that nested reads depend from; the outer one is put back afterwards, before
    // the link to this object is noted.
    reading_ = index;
    object->read(*this);
    reading_ = outer;
    if (failed()) return nullptr;
    // Catches a class whose read takes more or fewer bytes than its write gave, right at the
    // record where it happens.
    if (record_lengths_ && position_ - start != length) {
        fail(ZR_ERR_RECORD_LENGTH);
        return nullptr;
    }
    if (depends) note_dependency(reading_, index);
    return object;
}

void ZRReadMCSFile::note_dependency(int32_t from, int32_t on) {
    // 0 means the reference was read outside any object, at the top of the stream, and nothing
    // depends on it there.
    if (from == 0 || failed()) return;
    if (dependency_count_ == dependency_room_) {
        const int32_t room = dependency_room_ == 0 ? 64 : dependency_room_ * 2;
        const size_t bytes = sizeof(uint64_t) * static_cast<size_t>(room);
        void* grown =
            dependencies_ == nullptr ? heap_alloc(bytes) : heap_realloc(dependencies_, bytes);
        if (grown == nullptr) {
            fail(ZR_ERR_NO_ROOM);
            return;
        }
        dependencies_ = static_cast<uint64_t*>(grown);
        dependency_room_ = room;
    }
    // The dependent sits in the high half, so sorting the plain numbers groups the links by
    // dependent: 3 on 5 is 0x0000000300000005. A repeated link is stored again and counted again.
    dependencies_[dependency_count_++] =
        static_cast<uint64_t>(from) << 32 | static_cast<uint32_t>(on);
}

// Must run while the index table still stands, since its size is the range of the counters below.
// Without noted links there is no cycle to find.
void ZRReadMCSFile::check_dependencies() {
    if (failed() || dependency_count_ == 0) return;
    // The objects that nothing left depends on are taken away one after another, each leaving
    // the objects it depends on with a dependent fewer: the objects never taken lie on a cycle
    // or are depended on from one.
    const int32_t n = index_.size();
    auto* work = static_cast<uint32_t*>(heap_alloc(sizeof(uint32_t) * 2 * static_cast<size_t>(n)));
    if (work == nullptr) {
        fail(ZR_ERR_NO_ROOM);
        return;
    }
    uint32_t* dependents = work;  // by index: the dependencies on it not yet taken away
    uint32_t* taken = work + n;   // the indices taken away, in order
    std::fill(dependents, dependents + n, 0u);
    uint64_t* const first = dependencies_;
    uint64_t* const last = dependencies_ + dependency_count_;
    std::sort(first, last);  // by dependent
    // For 1 on 2, 2 on 3 and 3 on 2 the counts are 0 for index 1, 2 for index 2 and 1 for index 3.
    for (const uint64_t* d = first; d != last; ++d) ++dependents[*d & 0xFFFFFFFFu];
    int32_t count = 0;
    for (int32_t i = 0; i < n; ++i) {
        if (dependents[i] == 0) taken[count++] = static_cast<uint32_t>(i);
    }
    // The list is its own queue: it grows while it is walked, and each index enters once, when its
    // count is 0. In the example 0 and 1 are taken, 2 falls only to 1, and 2 of 4 indices remain,
    // which fails. Without the link 3 on 2 all four are taken.
    for (int32_t next = 0; next < count; ++next) {
        const uint64_t from = uint64_t{taken[next]} << 32;
        for (const uint64_t* d = std::lower_bound(first, last, from);
             d != last && (*d >> 32) == taken[next]; ++d) {
            if (--dependents[*d & 0xFFFFFFFFu] == 0) taken[count++] = *d & 0xFFFFFFFFu;
        }
    }
    heap_free(work);
    // Unused indices have no dependents and are taken too, so only a cycle keeps the count below
    // n.
    if (count != n) fail(ZR_ERR_BAD_FIELD);
}

ZRSequenceableObject* ZRReadMCSFile::object_at(int32_t index) const {
    return static_cast<ZRSequenceableObject*>(index_.get(index));
}

// The slot is cleared so that destroy_objects does not delete the object a second time.
void ZRReadMCSFile::destroy_object(int32_t index) {
    delete object_at(index);
    index_.set(index, nullptr);
}

// For a reading that failed: deletes every object still in the table, half-read ones included.
void ZRReadMCSFile::destroy_objects() {
    for (int32_t i = 0; i < index_.size(); ++i) {
        delete object_at(i);
        index_.set(i, nullptr);
    }
}

// For a reading that succeeded: empties the table without deleting, and the objects belong to the
// caller.
void ZRReadMCSFile::release_objects() {
    (void)index_.set_size(0);
}
