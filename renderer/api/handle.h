#pragma once
// The host-side objects behind every handle the device hands out.

#include "api/data.h"
#include "api/bridges/refused_value.h"
#include "api/kernel_table.h"
#include "api/live_handles.h"
#include "api/math.h"
#include "api/parms.h"
#include "api/simd_ref.h"
#include "zelvin/keys.h"

#include <atomic>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace zelvin {

class _RTHandle {
public:
  explicit _RTHandle(uint16_t type) : type_(type) { live_handles::add(this); }
  _RTHandle(const _RTHandle&) = delete;
  _RTHandle& operator=(const _RTHandle&) = delete;
  virtual ~_RTHandle() { live_handles::remove(this); }

  virtual void create() = 0;
  virtual void updateParms() = 0;
  virtual void updateParms(const SimdRef& object) = 0;
  virtual void clear() {}
  virtual void set(uint16_t key, const Variant& value) = 0;
  virtual void unset(uint16_t /*key*/) {}
  virtual Parms getParms() const { throw std::runtime_error("getParms should be implemented"); }

  uint16_t type() const { return type_; }
  int64_t refCount() const { return refCount_.load(); }
  void incRef() { refCount_.fetch_add(1); }
  // Deletes the handle when the last reference goes; it stops being live
  // before any of its members is destroyed.
  void decRef() {
    if (refCount_.fetch_sub(1) != 1) return;
    live_handles::remove(this);
    delete this;
  }

protected:
  uint16_t type_;

private:
  std::atomic<int64_t> refCount_{1}; // the creating host call holds the first
};

// A handle that collects parameters and turns them into a kernel object.
class SimdNormalHandle : public _RTHandle {
public:
  enum Role { ROLE_SHAPE = 1, ROLE_LIGHT = 2, ROLE_OTHER = 8 };

  SimdNormalHandle(uint16_t type, int role) : _RTHandle(type), role_(role) {}

  void updateParms() override {}
  void updateParms(const SimdRef&) override {}
  void clear() override { parms_.clear(); }
  void set(uint16_t key, const Variant& value) override { parms_.set(key, value); }
  void unset(uint16_t key) override { parms_.remove(key); }
  Parms getParms() const override { return parms_; }

  int role() const { return role_; }
  const SimdRef& object() const { return object_; }

protected:
  // The previous object is released after the lock is given back.
  void replaceObject(SimdRef fresh) {
    const std::lock_guard<std::recursive_mutex> guard(live_handles::mutex());
    std::swap(object_, fresh);
  }

  Parms parms_;
  SimdRef object_; // null until the first commit
  int role_;
};

std::string unknownTypeMessage(const char* kind, uint16_t code);

// One handle class per bridge T. T offers
//   static constexpr const char* kKind;  // "material", "light", ...
//   static constexpr int kRole;
//   static SimdRef create(const Parms&);
//   static void updateParms(void* object, const Parms&);
template <typename T>
class SimdCreateHandle : public SimdNormalHandle {
public:
  explicit SimdCreateHandle(uint16_t type) : SimdNormalHandle(type, T::kRole) {}

  // Builds a new kernel object from all current parameters; on failure the
  // previous object stays.
  void create() override {
    SimdRef fresh = call([&] { return T::create(parms_); });
    RefCount__SetType(fresh.ptr(), type_);
    replaceObject(fresh);
  }

  void updateParms() override {
    if (!object_) throw std::runtime_error("cannot update uncommitted handle");
    updateParms(object_);
  }

  void updateParms(const SimdRef& object) override {
    const SimdRef held = object; // kept alive across the kernel call
    const Parms copy = parms_;
    call([&] {
      T::updateParms(held.ptr(), copy);
      return 0;
    });
  }

private:
  template <typename F>
  auto call(F&& f) -> decltype(f()) {
    try {
      refuseNonFinite(parms_);
      return f();
    } catch (const MissingKernelEntry&) {
      throw std::runtime_error(unknownTypeMessage(T::kKind, type_));
    } catch (const RefusedValue& refused) {
      throw std::runtime_error(refusedValueMessage(T::kKind, type_, refused));
    }
  }
};

// Wraps a kernel object that was complete at creation (image, swap chain,
// multi-camera, portal).
class SimdConstHandle : public _RTHandle {
public:
  // Image and frame buffer codes overlap; the kind tells them apart.
  enum Kind { IMAGE, FRAMEBUFFER, MULTICAMERA, PORTAL };

  SimdConstHandle(const SimdRef& object, uint16_t type, Kind kind);

  void create() override { refuse(); }
  void updateParms() override { refuse(); }
  void updateParms(const SimdRef&) override { refuse(); }
  void set(uint16_t, const Variant&) override { refuse(); }
  void unset(uint16_t) override { refuse(); }
  Parms getParms() const override { refuse(); }

  const SimdRef& object() const { return object_; }
  Kind kind() const { return kind_; }

  [[noreturn]] static void refuse() { throw std::runtime_error("cannot modify constant handle"); }

private:
  SimdRef object_;
  Kind kind_;
};

// Wraps a counted host object; used for data buffers.
template <typename T>
class ConstHandle : public _RTHandle {
public:
  ConstHandle(const Ref<T>& object, uint16_t type) : _RTHandle(type), object_(object) {}

  void create() override { SimdConstHandle::refuse(); }
  void updateParms() override { SimdConstHandle::refuse(); }
  void updateParms(const SimdRef&) override { SimdConstHandle::refuse(); }
  void set(uint16_t, const Variant&) override { SimdConstHandle::refuse(); }
  void unset(uint16_t) override { SimdConstHandle::refuse(); }
  Parms getParms() const override { SimdConstHandle::refuse(); }

  const Ref<T>& object() const { return object_; }

private:
  Ref<T> object_;
};

// A shape or a light placed with a material and a transform.
class alignas(64) PrimitiveHandle : public _RTHandle {
public:
  static constexpr uint16_t kKeyFirstInt = key::PrimitiveValue1, kKeySecondInt = key::PrimitiveValue2;

  PrimitiveHandle(const SimdRef& shape, const SimdRef& light, const SimdRef& material, const AffineSpace3f& transform,
                  int first = -1, int second = -1)
      : _RTHandle(0), shape(shape), light(light), material(material), transform(transform), firstInt(first),
        secondInt(second) {}

  void create() override {}
  void updateParms() override {}
  void updateParms(const SimdRef&) override {}
  void set(uint16_t key, const Variant& value) override;

  const SimdRef shape, light, material;
  const AffineSpace3f transform;
  int firstInt, secondInt;
};

// The handle as a T, else "invalid <name> handle".
template <typename T>
T* castHandle(_RTHandle* handle, const char* name) {
  T* cast = dynamic_cast<T*>(handle);
  if (!cast) throw std::runtime_error(std::string("invalid ") + name + " handle");
  return cast;
}

} // namespace zelvin
