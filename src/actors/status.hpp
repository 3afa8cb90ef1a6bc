// A figure's status table: fractional numbers by status key, and under
// EQUIPMENT the equipped item or none.
#pragma once

#include "core/defs.hpp"
#include "core/error.hpp"

#include <map>
#include <memory>
#include <string>

namespace osk {

class Item;

class Status {
public:
    Status() = default;
    Status(std::initializer_list<std::pair<const int, double>> values) : values_(values) {}

    // The number under a key, made 0 when first written.
    double& operator[](int key) {
        check(key);
        return values_[key];
    }
    // The number under a key the table holds; a missing key is an error.
    double at(int key) const {
        check(key);
        auto it = values_.find(key);
        if (it == values_.end()) throw DataError("status table has no entry " + std::to_string(key));
        return it->second;
    }
    bool has(int key) const { return values_.count(key) != 0; }

    // The equipped item (the entry EQUIPMENT), or none.
    std::shared_ptr<Item> equipment;

private:
    static void check(int key) {
        if (key == EQUIPMENT) throw RangeError("the equipped item is not a number");
        if (!is_status_key(key)) throw RangeError("status key " + std::to_string(key) + " is out of range");
    }
    std::map<int, double> values_;
};

}  // namespace osk
