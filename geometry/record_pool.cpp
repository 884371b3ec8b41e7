// Storage for the object model's small records (vertices, faces, ring nodes): each kind packed
// in large blocks of its own, without the heap's header beside every record. A frame reads the
// records of every changed object, so the fewer cache lines they span the less the frame waits
// on memory; records made one after another still lie one after another. A freed record is kept
// for the next of its kind. Under AddressSanitizer the heap is used as it is, so that it still
// catches a record used after it was freed.
#include <cstddef>
#include <cstdlib>
#include <new>

#include "geometry/object3d.h"

#if defined(__SANITIZE_ADDRESS__)

#define TALON_RECORD_STORAGE(T)                                                \
  void* T::operator new(std::size_t size) { return ::operator new(size); }     \
  void T::operator delete(void* record, std::size_t) noexcept { ::operator delete(record); }

#else

namespace {

// Records of one size, from blocks that start on a cache line and live for the whole run, as
// the records do.
class Pool {
 public:
  explicit constexpr Pool(size_t size) : size_(size) {}

  void* Take() {
    if (free_ != nullptr) {
      Free* record = free_;
      free_ = record->next;
      return record;
    }
    if (static_cast<size_t>(end_ - next_) < size_) {
      constexpr size_t Block_bytes = size_t{1} << 16;
      next_ = static_cast<char*>(std::aligned_alloc(64, Block_bytes));
      if (next_ == nullptr) throw std::bad_alloc();
      end_ = next_ + Block_bytes;
    }
    void* record = next_;
    next_ += size_;
    return record;
  }

  void Give(void* record) {
    auto* free = static_cast<Free*>(record);
    free->next = free_;
    free_ = free;
  }

 private:
  struct Free {
    Free* next;
  };
  size_t size_;
  Free* free_ = nullptr;
  char* next_ = nullptr;  // the last block's records not yet handed out, up to end_
  char* end_ = nullptr;
};

}  // namespace

#define TALON_RECORD_STORAGE(T)                                                \
  namespace {                                                                  \
  Pool T##_pool(sizeof(T));                                                    \
  static_assert(64 % alignof(T) == 0 && sizeof(T) % alignof(T) == 0);          \
  }                                                                            \
  void* T::operator new(std::size_t size) {                                    \
    return size == sizeof(T) ? T##_pool.Take() : ::operator new(size);         \
  }                                                                            \
  void T::operator delete(void* record, std::size_t size) noexcept {          \
    if (size != sizeof(T)) return ::operator delete(record);                   \
    if (record != nullptr) T##_pool.Give(record);                              \
  }

#endif  // __SANITIZE_ADDRESS__

TALON_RECORD_STORAGE(Vertex)
TALON_RECORD_STORAGE(Face)
TALON_RECORD_STORAGE(Ring_node)
