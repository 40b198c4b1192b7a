// The persistence streams of Geometry documents: a file-system adapter over main memory
// (ZRMCSFileSystem, items of type 0xD4 in "@GEOM"), a writing and a reading file with typed
// primitives (ZRWriteMCSFile, ZRReadMCSFile), bit-field buffers for packed flags, the index
// table that maps stream indices to objects, and the chain of factories that re-create objects
// from their class ids.
//
// Encoding (integers big-endian): a count (lengths, indices, class ids) is 16-bit, 32-bit in a
// wide file; a string is its length as a count and its bytes; a number is the stream form of
// storage/geometry/geom_stream_format.h; an object reference is an index as a count (0 no
// object, a known index that object), and a new index is followed at once by the object's
// record length (32-bit: the bytes of its class id and fields, nested objects included) and
// the record, which begins with its class id. The record length lets a reader refuse a record
// it cannot read completely instead of misreading what follows: an unknown class id, or a record
// whose reader takes more or fewer bytes than it holds, fails the stream. Geometry document
// items carry no record lengths (set_record_lengths(false) on both files): there the class id
// follows the index at once, as in every stored document, and an unknown class id still fails
// the stream.
//
// A save runs twice: a counting pass (nothing written, the item's size counted), end_pass
// (creates or resizes the item), then the writing pass, in which the indices and the record
// lengths come out as counted. A failure is sticky in the file system's error code: every
// later primitive does nothing (writes) or answers zeros and null (reads).
//
// Calculator thread only; a file object serves one save or load. Files own their file system,
// index table and factories, never the objects written or read (see ZRReadMCSFile for the
// objects a failed load leaves).
#pragma once

#include <cstddef>
#include <cstdint>

#include "apps/geometry/kernel/geo_records.h"
#include "apps/geometry/kernel/heap_object.h"

class ZRWriteMCSFile;
class ZRReadMCSFile;

// Error codes of the streams, beside the main-memory codes (48 absent, 240 bad name, ...).
enum ZRStreamError : int32_t {
    ZR_OK = 0,
    ZR_ERR_NO_ROOM = 19,        // a write with no item data or no room left
    ZR_ERR_OPEN = 21,           // open: the item is missing or shorter than the position
    ZR_ERR_SHORT = 25,          // a read past the end of the item
    ZR_ERR_UNKNOWN_CLASS = 28,  // a class id that no factory knows
    ZR_ERR_RECORD_LENGTH = 29,  // a record whose reader took more or fewer bytes than it holds
    ZR_ERR_BAD_FIELD = 30,   // a string too long, an index too large, an object of the wrong kind
    ZR_ERR_VERSION = 36,     // a document version the reader does not know
    ZR_ERR_LOCKED = 50,      // the item is locked
    ZR_ERR_WRONG_TYPE = 51,  // the item exists with another type byte
};

// The root of every persistent object.
class ZRSequenceableObject : public HeapObject {
  public:
    virtual ~ZRSequenceableObject() = default;
    virtual void write(ZRWriteMCSFile&) {}
    virtual void read(ZRReadMCSFile&) {}
};

// A growable array of pointers. A size beyond the capacity grows it by the step (automatic:
// size / 8 within 4..1024, or the size asked when larger); a failed allocation leaves the array
// as it was and answers false. Size 0 frees the storage. New slots are null.
class ZRArray {
  public:
    ZRArray() = default;
    ZRArray(const ZRArray&) = delete;
    ZRArray& operator=(const ZRArray&) = delete;
    ~ZRArray();
    [[nodiscard]] bool set_size(int32_t size);
    int32_t size() const { return size_; }
    void* get(int32_t index) const { return index >= 0 && index < size_ ? items_[index] : nullptr; }
    void set(int32_t index, void* item);

  private:
    void** items_ = nullptr;
    int32_t size_ = 0;
    int32_t capacity_ = 0;
    int32_t step_ = 0;
};

// --- File systems ------------------------------------------------------------------------------

class ZRFileSystem : public HeapObject {
  public:
    static constexpr size_t NAME_SIZE = 9;  // 8 characters and a terminator

    virtual ~ZRFileSystem() = default;
    void item_name(char* out) const;
    virtual void folder_name(char* out);
    const char* item() const { return item_; }
    virtual const char* folder() { return folder_; }
    // Each clears the error code.
    void set_item(const char* name);
    void set_folder(const char* name);
    virtual void create(bool create_flag, uint32_t size);
    virtual void close() {}
    virtual void open() {}
    virtual bool exists() { return false; }
    virtual uint32_t size() { return 0; }
    virtual int read_bytes(void* destination, uint32_t n);
    virtual int write_bytes(const void* source, uint32_t n);
    virtual int32_t rename(const char* new_item, const char* new_folder);
    int32_t move_to_folder(const char* folder);
    virtual int32_t remove() { return 0; }
    virtual int32_t check_item_name(const char*) { return 0; }
    virtual int32_t check_folder_name(const char*) { return 0; }

    int32_t error() const { return error_; }
    void set_error(int32_t code) { error_ = code; }
    bool is_open() const { return (state_ & 1) != 0; }
    uint32_t position() const { return position_; }

  protected:
    int32_t error_ = 0;
    char item_[NAME_SIZE] = {};
    char folder_[NAME_SIZE] = {};
    uint8_t state_ = 0;
    uint8_t* cursor_ = nullptr;
    uint32_t remaining_ = 0;
    uint8_t type_ = 0;
    uint32_t position_ = 0;
};

// Items of type 0xD4 in a folder of main memory.
class ZRMCSFileSystem : public ZRFileSystem {
  public:
    ZRMCSFileSystem();
    const char* folder() override;
    void folder_name(char* out) override;
    // Locates the item; with the create flag also creates it or changes its size to size
    // raised to a multiple of 4 (new bytes zero). Open exactly when the error code is 0.
    void create(bool create_flag, uint32_t size) override;
    void close() override;
    void open() override;
    bool exists() override;
    uint32_t size() override;
    int read_bytes(void* destination, uint32_t n) override;
    int write_bytes(const void* source, uint32_t n) override;
    int32_t rename(const char* new_item, const char* new_folder) override;
    int32_t remove() override;

  private:
    int32_t locate();
};

// --- Bit fields
// ------------------------------------------------------------------------------------

class ZRFlagWriter {
  public:
    virtual ~ZRFlagWriter() = default;
    virtual void write_byte(uint8_t byte) = 0;
};

class ZRFlagReader {
  public:
    virtual ~ZRFlagReader() = default;
    virtual uint8_t read_byte() = 0;
};

// n-bit fields packed most significant bit first into groups of G bytes; a field that does not
// fit into what is left of the group starts the next group; flush pads the group with zeros.
class ZRBitFieldWriteBuffer : public ZRFlagWriter {
  public:
    explicit ZRBitFieldWriteBuffer(ZRFlagWriter& sink) : sink_(sink) {}
    void set_group_size(int32_t bytes) { group_ = bytes > 0 ? bytes : 1; }
    void put(int n, uint32_t value);
    void flush();
    void write_byte(uint8_t byte) override;

  private:
    uint8_t current_ = 0;
    uint8_t mask_ = 0x80;
    int bits_left_ = 8;
    ZRFlagWriter& sink_;
    int32_t group_ = 1;
    int32_t sent_ = 0;  // bytes sent in the current group
};

class ZRBitFieldReadBuffer : public ZRFlagReader {
  public:
    explicit ZRBitFieldReadBuffer(ZRFlagReader& source) : source_(source) {}
    void set_group_size(int32_t bytes) { group_ = bytes > 0 ? bytes : 1; }
    uint32_t get(int n);
    // Skips to the start of the next group.
    void refill();
    uint8_t read_byte() override;

  private:
    uint8_t current_ = 0;
    uint8_t mask_ = 0;
    int bits_left_ = 0;
    ZRFlagReader& source_;
    int32_t group_ = 1;
    int32_t fetched_ = 0;  // bytes fetched in the current group
};

// --- Factories
// ---------------------------------------------------------------------------------------

class ZRObjectFactory : public HeapObject {
  public:
    virtual ~ZRObjectFactory() = default;
    // Reads a class id and creates its object (null when unknown).
    ZRSequenceableObject* create_from_file(ZRReadMCSFile& file, int32_t& class_id);
    virtual ZRSequenceableObject* create(int32_t class_id) = 0;
    virtual bool handles(int32_t factory) const { return factory == factory_id(); }
    virtual int32_t factory_id() const { return 0; }
};

// Two owned factories asked in order.
class CompoundObjectFactory : public ZRObjectFactory {
  public:
    ~CompoundObjectFactory() override;
    ZRSequenceableObject* create(int32_t class_id) override;
    bool handles(int32_t factory) const override;
    // Adds a factory (owned from then on): a factory whose id the chain handles already is
    // destroyed; otherwise the first empty place, or a new compound of the old second and it.
    void add_factory(ZRObjectFactory* factory);

  private:
    ZRObjectFactory* first_ = nullptr;
    ZRObjectFactory* second_ = nullptr;
};

// --- Files ---------------------------------------------------------------------------------------

class ZRWriteMCSFile : public ZRFlagWriter {
  public:
    // A file on the item "@GEOM"\name, in the counting pass.
    explicit ZRWriteMCSFile(const char* item_name);
    // A file on the given file system (owned from then on; null fails every write).
    explicit ZRWriteMCSFile(ZRFileSystem* file_system);
    ~ZRWriteMCSFile() override;
    ZRWriteMCSFile(const ZRWriteMCSFile&) = delete;
    ZRWriteMCSFile& operator=(const ZRWriteMCSFile&) = delete;

    void write_u16(uint16_t value);
    void write_u32(uint32_t value);
    void write_count(uint32_t value);
    // A null and an empty text both give the count 0.
    void write_string(const char* text);
    void write_number(const GeoNum& number);
    void write_byte(uint8_t byte) override;
    void write_object(ZRSequenceableObject* object);
    void write_bytes(const void* source, uint32_t n);

    // Counting pass -> writing pass: creates or resizes the item to the counted size.
    void end_pass();
    void begin_pass();
    uint32_t size();

    ZRBitFieldWriteBuffer& bits() { return bits_; }
    ZRFileSystem* file_system() { return fs_; }
    bool failed() const { return fs_ == nullptr || fs_->error() != 0; }
    bool wide() const { return wide_; }
    void set_wide(bool wide) { wide_ = wide; }
    // Whether each new object's record is preceded by its length (the default); off for
    // document items.
    bool record_lengths() const { return record_lengths_; }
    void set_record_lengths(bool on) { record_lengths_ = on; }
    bool writing() const { return writing_ != 0; }
    uint32_t counted_size() const { return counted_; }
    uint32_t bytes_written() const { return written_; }

  private:
    uint32_t offset() const { return writing_ != 0 ? written_ : counted_; }
    [[nodiscard]] bool record_length(int32_t index, uint32_t length);

    ZRFileSystem* fs_;
    bool wide_ = false;
    bool record_lengths_ = true;
    ZRArray index_;
    int32_t last_index_ = 0;
    uint32_t counted_ = 0;
    uint32_t written_ = 0;
    uint8_t writing_ = 0;
    ZRBitFieldWriteBuffer bits_;
    // Record lengths of the counting pass, by index (the writing pass writes them).
    uint32_t* lengths_ = nullptr;
    int32_t lengths_size_ = 0;
};

class ZRReadMCSFile : public ZRFlagReader {
  public:
    // The largest index a stream may name (16-bit counts; wide files are held to it too).
    static constexpr int32_t MAX_INDEX = 0xFFFF;

    explicit ZRReadMCSFile(const char* item_name);
    ~ZRReadMCSFile() override;
    ZRReadMCSFile(const ZRReadMCSFile&) = delete;
    ZRReadMCSFile& operator=(const ZRReadMCSFile&) = delete;

    uint16_t read_u16();
    uint32_t read_u32();
    uint32_t read_count();
    // A finite number that is not well formed (geom_number_is_well_formed) fails the stream.
    GeoNum read_number();
    // Into a buffer of the given capacity (terminator included); a longer string fails the
    // stream (ZR_ERR_BAD_FIELD) and leaves the buffer empty.
    void read_string(char* buffer, size_t capacity);
    void read_bytes(uint32_t n, void* buffer);
    uint8_t read_byte() override;
    // A reference: null for 0, the object of a known index, else a new object from the
    // factories read at once. Null on any failure. With depends (the default) the object whose
    // record is being read depends on the one named: one of its defining objects, which the
    // walks over an object's parents follow (saving, copying, drawing, the defined test). A
    // reference that only links (a relation an object keeps, a partner, an expression's
    // operand) is read with depends false: such references go both ways in a sound stream.
    ZRSequenceableObject* read_object(bool depends = true);
    // Fails the stream (ZR_ERR_BAD_FIELD) when an object read so far depends on itself through
    // any chain of dependencies: such a cycle comes only from a damaged stream, and each walk
    // over the parents would go round it for ever. ZR_ERR_NO_ROOM when the heap has no room
    // for the check.
    void check_dependencies();

    void add_factory(ZRObjectFactory* factory) { factories_.add_factory(factory); }
    ZRBitFieldReadBuffer& bits() { return bits_; }
    ZRFileSystem* file_system() { return fs_; }
    bool failed() const { return fs_ == nullptr || fs_->error() != 0; }
    // Fails the stream with a code of ZRStreamError unless it failed already.
    void fail(int32_t code);
    bool wide() const { return wide_; }
    void set_wide(bool wide) { wide_ = wide; }
    // As the writer's: whether new objects are preceded by their record length (the default).
    bool record_lengths() const { return record_lengths_; }
    void set_record_lengths(bool on) { record_lengths_ = on; }
    uint16_t version() const { return version_; }
    void set_version(uint16_t version) { version_ = version; }
    // The format byte of the object list being read (3 in current streams; older lists hold a
    // smaller one, which some class reads consult).
    uint8_t list_version() const { return list_version_; }
    void set_list_version(uint8_t value) { list_version_ = value; }
    uint32_t read_position() const { return position_; }

    // Every object this file has created, in index order: a load that fails destroys them
    // (destroy_objects) so that nothing of a damaged stream reaches the document; a load that
    // succeeds hands them over (release_objects).
    int32_t object_count() const { return index_.size(); }
    ZRSequenceableObject* object_at(int32_t index) const;
    // The object at the index destroyed ahead of the others (an object that walks others
    // when it goes must go while they still exist); its slot is left empty.
    void destroy_object(int32_t index);
    void destroy_objects();
    void release_objects();

  private:
    void ensure_open();
    // Notes that the object of index from depends on the object of index on.
    void note_dependency(int32_t from, int32_t on);

    ZRFileSystem* fs_;
    bool wide_ = false;
    bool record_lengths_ = true;
    ZRArray index_;
    CompoundObjectFactory factories_;
    uint32_t position_ = 0;
    int32_t reading_ = 0;  // the index of the object whose record is being read, 0 for none
    // The dependencies read, each (dependent index << 32 | index depended on); on the heap.
    uint64_t* dependencies_ = nullptr;
    int32_t dependency_count_ = 0;
    int32_t dependency_room_ = 0;
    ZRBitFieldReadBuffer bits_;
    uint16_t version_ = 2;
    uint8_t list_version_ = 3;
};

// Reads an object reference and answers it as a T (a null reference gives null); an object of
// another kind fails the stream and answers null. The object being read depends on it (see
// read_object); zr_read_link_as reads a reference that only links.
template <typename T>
T* zr_read_as(ZRReadMCSFile& file, bool depends = true) {
    ZRSequenceableObject* object = file.read_object(depends);
    if (object == nullptr) return nullptr;
    T* typed = dynamic_cast<T*>(object);
    if (typed == nullptr) file.fail(ZR_ERR_BAD_FIELD);
    return typed;
}

template <typename T>
T* zr_read_link_as(ZRReadMCSFile& file) {
    return zr_read_as<T>(file, false);
}
