/*
 * Keeps GDI objects in one process-wide table keyed by handle value. NewBitmap makes an object,
 * InsertObject gives it a handle, FindObject hands out shared ownership and RemoveObject drops the
 * table's share, so an object in use outlives its handle. The mutex guards the table only, not the
 * fields of the objects it hands out.
 */
#include "gdi_objects.h"

#include <atomic>
#include <mutex>
#include <new>
#include <unordered_map>

#include "gdi_log.h"

namespace winsim::gdi {

PixelView BitmapPixels::View() const {
  PixelView view;
  view.width = width;
  view.height = height;
  view.bpp = bpp;
  const auto stride = static_cast<std::ptrdiff_t>(this->stride);
  if (topDown) {
    view.top = bytes.get();
    view.pitch = stride;
  } else {
    // Bottom-up rows store the top row last. With 3 rows of 8 bytes the view starts at byte 16 and
    // steps by -8.
    view.top = bytes.get() + stride * (height - 1);
    view.pitch = -stride;
  }
  return view;
}

GdiObject::~GdiObject() {
  if (region != nullptr) cairo_region_destroy(region);
}

std::shared_ptr<GdiObject> NewBitmap(int width, int height, int bpp, bool topDown) {
  // Checked before any arithmetic, which keeps the size below from overflowing. The side limit
  // alone would still let 16384x16384 at 32 bits ask for 1 GiB, hence the second limit on bytes.
  if (width <= 0 || height <= 0 || width > kMaxDimension || height > kMaxDimension || (bpp != 24 && bpp != 32)) {
    Log().warn("bitmap {}x{} at {} bits is not modelled", width, height, bpp);
    return nullptr;
  }
  // Rounds the row up to a multiple of 4: 5 pixels at 24 bits are 15 bytes, and (15 + 3) & ~3
  // gives 16.
  const std::size_t stride = (static_cast<std::size_t>(width) * (bpp / 8) + 3) & ~std::size_t{3};
  const std::size_t size = stride * static_cast<std::size_t>(height);
  if (size > kMaxBitmapBytes) {
    Log().warn("bitmap {}x{} would need {} bytes; refused", width, height, size);
    return nullptr;
  }
  auto object = std::make_shared<GdiObject>();
  object->kind = ObjectKind::Bitmap;
  object->bitmap.bytes.reset(new (std::nothrow) std::uint8_t[size]());
  if (!object->bitmap.bytes) {
    Log().warn("bitmap {}x{}: out of memory", width, height);
    return nullptr;
  }
  object->bitmap.width = width;
  object->bitmap.height = height;
  object->bitmap.bpp = bpp;
  object->bitmap.topDown = topDown;
  object->bitmap.stride = stride;
  return object;
}

namespace {

struct Table {
  std::mutex mutex;
  std::unordered_map<std::uintptr_t, std::shared_ptr<GdiObject>> objects;
  std::uintptr_t next = 0x50000000;
  std::size_t live = 0;  // objects callers made and have not deleted
};

Table& TheTable() {
  static Table* const table = new Table;
  return *table;
}

std::atomic<std::size_t> g_fontsCreated{0};

}  // namespace

HGDIOBJ InsertObject(std::shared_ptr<GdiObject> object) {
  auto& table = TheTable();
  std::lock_guard lock(table.mutex);
  const std::uintptr_t key = table.next;
  // Values only move forward, so a deleted handle misses instead of finding a newer object.
  table.next += 4;
  if (!object->stock) ++table.live;
  table.objects.emplace(key, std::move(object));
  return reinterpret_cast<HGDIOBJ>(key);
}

std::shared_ptr<GdiObject> FindObject(HGDIOBJ handle) {
  auto& table = TheTable();
  std::lock_guard lock(table.mutex);
  const auto found = table.objects.find(reinterpret_cast<std::uintptr_t>(handle));
  return found == table.objects.end() ? nullptr : found->second;
}

std::shared_ptr<GdiObject> FindObject(HGDIOBJ handle, ObjectKind kind) {
  auto object = FindObject(handle);
  return object != nullptr && object->kind == kind ? object : nullptr;
}

bool RemoveObject(HGDIOBJ handle) {
  auto& table = TheTable();
  // Locals die in reverse order, so this must stand before the guard to outlive it.
  std::shared_ptr<GdiObject> removed;  // destroyed outside the lock
  std::lock_guard lock(table.mutex);
  const auto found = table.objects.find(reinterpret_cast<std::uintptr_t>(handle));
  if (found == table.objects.end() || found->second->stock) return false;
  removed = std::move(found->second);
  table.objects.erase(found);
  --table.live;
  return true;
}

std::size_t LiveObjectCount() {
  auto& table = TheTable();
  std::lock_guard lock(table.mutex);
  return table.live;
}

std::size_t FontsCreated() { return g_fontsCreated.load(); }
void CountFontCreated() { ++g_fontsCreated; }

HBITMAP StockBitmap() {
  static const HBITMAP stock = [] {
    auto object = NewBitmap(1, 1, 32, true);
    // Set before insertion, so InsertObject leaves it out of the live count; RemoveObject then
    // refuses it.
    object->stock = true;
    return static_cast<HBITMAP>(InsertObject(std::move(object)));
  }();
  return stock;
}

}  // namespace winsim::gdi
