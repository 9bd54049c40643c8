// Retaining containers: every element is retained while it is inside and
// released when it leaves (erase, clear, overwrite, destruction). Elements
// are handed out as raw borrowed pointers, valid while they stay inside.
#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "platform/base/Ref.h"

namespace fw {

template <class T>
class Vector {
public:
    using iterator = typename std::vector<T*>::iterator;
    using const_iterator = typename std::vector<T*>::const_iterator;

    Vector() = default;
    Vector(const Vector& o) : items_(o.items_) { retainAll(); }
    Vector(Vector&& o) noexcept : items_(std::move(o.items_)) { o.items_.clear(); }
    Vector& operator=(const Vector& o) {
        if (this != &o) {
            Vector copy(o);
            swap(copy);
        }
        return *this;
    }
    Vector& operator=(Vector&& o) noexcept {
        if (this != &o) {
            clear();
            items_ = std::move(o.items_);
            o.items_.clear();
        }
        return *this;
    }
    ~Vector() { clear(); }

    void pushBack(T* object) {
        if (!object) return;
        object->retain();
        items_.push_back(object);
    }
    void insert(std::size_t index, T* object) {
        if (!object) return;
        object->retain();
        items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(std::min(index, items_.size())), object);
    }
    // Removes the first occurrence; returns whether it was there.
    bool eraseObject(T* object) {
        auto it = std::find(items_.begin(), items_.end(), object);
        if (it == items_.end()) return false;
        items_.erase(it);
        object->release();
        return true;
    }
    // Removes the last occurrence, searching from the back: for a vector
    // that holds each object once the same as eraseObject, and quick for an
    // object added lately.
    bool eraseObjectFromBack(T* object) {
        auto it = std::find(items_.rbegin(), items_.rend(), object);
        if (it == items_.rend()) return false;
        items_.erase(std::next(it).base());
        object->release();
        return true;
    }
    void erase(std::size_t index) {
        if (index >= items_.size()) return;
        T* object = items_[index];
        items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
        object->release();
    }
    void popBack() {
        if (!items_.empty()) erase(items_.size() - 1);
    }
    void replace(std::size_t index, T* object) {
        if (index >= items_.size() || !object) return;
        object->retain();
        T* old = items_[index];
        items_[index] = object;
        old->release();
    }
    // Empty before the releases run (they may read this vector); the buffer
    // is kept for what comes next unless a release added items.
    void clear() {
        std::vector<T*> old;
        old.swap(items_);
        for (T* object : old) object->release();
        if (!items_.empty()) return;
        old.clear();
        items_.swap(old);
    }
    void swap(Vector& o) noexcept { items_.swap(o.items_); }

    [[nodiscard]] T* at(std::size_t index) const { return index < items_.size() ? items_[index] : nullptr; }
    T* operator[](std::size_t index) const { return items_[index]; }
    [[nodiscard]] T* front() const { return items_.empty() ? nullptr : items_.front(); }
    [[nodiscard]] T* back() const { return items_.empty() ? nullptr : items_.back(); }
    [[nodiscard]] std::size_t size() const { return items_.size(); }
    [[nodiscard]] bool empty() const { return items_.empty(); }
    [[nodiscard]] bool contains(const T* object) const {
        return std::find(items_.begin(), items_.end(), object) != items_.end();
    }
    // Index of the first occurrence, or -1.
    [[nodiscard]] long indexOf(const T* object) const {
        auto it = std::find(items_.begin(), items_.end(), object);
        return it == items_.end() ? -1 : static_cast<long>(it - items_.begin());
    }
    // A snapshot of the raw pointers, safe to walk while the vector changes
    // (the elements are not retained by the snapshot).
    [[nodiscard]] std::vector<T*> snapshot() const { return items_; }

    iterator begin() { return items_.begin(); }
    iterator end() { return items_.end(); }
    const_iterator begin() const { return items_.begin(); }
    const_iterator end() const { return items_.end(); }

private:
    void retainAll() {
        for (T* object : items_) object->retain();
    }
    std::vector<T*> items_;
};

// An ordered map from int or string keys to retained objects. Iteration is
// in key order, so walks are reproducible.
template <class K, class T>
class Map {
public:
    using container = std::map<K, T*>;
    using const_iterator = typename container::const_iterator;

    Map() = default;
    Map(const Map& o) : items_(o.items_) {
        for (auto& [k, v] : items_) v->retain();
    }
    Map& operator=(const Map& o) {
        if (this != &o) {
            Map copy(o);
            items_.swap(copy.items_);
        }
        return *this;
    }
    ~Map() { clear(); }

    // Inserts or replaces; a null object removes the key.
    void set(const K& key, T* object) {
        if (!object) {
            erase(key);
            return;
        }
        object->retain();
        auto it = items_.find(key);
        if (it != items_.end()) {
            T* old = it->second;
            it->second = object;
            old->release();
        } else {
            items_.emplace(key, object);
        }
    }
    [[nodiscard]] T* get(const K& key) const {
        auto it = items_.find(key);
        return it == items_.end() ? nullptr : it->second;
    }
    bool erase(const K& key) {
        auto it = items_.find(key);
        if (it == items_.end()) return false;
        T* old = it->second;
        items_.erase(it);
        old->release();
        return true;
    }
    void clear() {
        container old;
        old.swap(items_);
        for (auto& [k, v] : old) v->release();
    }
    [[nodiscard]] bool contains(const K& key) const { return items_.count(key) != 0; }
    [[nodiscard]] std::size_t size() const { return items_.size(); }
    [[nodiscard]] bool empty() const { return items_.empty(); }
    [[nodiscard]] std::vector<K> keys() const {
        std::vector<K> out;
        out.reserve(items_.size());
        for (auto& [k, v] : items_) out.push_back(k);
        return out;
    }
    const_iterator begin() const { return items_.begin(); }
    const_iterator end() const { return items_.end(); }

private:
    container items_;
};

template <class T>
using IntMap = Map<int, T>;
template <class T>
using StringMap = Map<std::string, T>;

// A boxed value for user objects and lists of plain values.
template <class V>
class Boxed : public Ref {
public:
    explicit Boxed(V v = V{}) : value(std::move(v)) {}
    static Boxed* create(V v) { return autoreleased(new Boxed(std::move(v))); }
    V value;
};
using Integer = Boxed<int>;
using Float = Boxed<float>;
using String = Boxed<std::string>;

}  // namespace fw
