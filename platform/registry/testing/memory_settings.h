#pragma once
// An in-memory settings key for tests, installed as the store for its lifetime. It counts the
// writes, so a test can tell that nothing was stored.

#include <map>
#include <memory>
#include <string>

#include "platform/registry/settings_key.h"

namespace testing_support {

class MemorySettings {
  public:
    MemorySettings()
        : previous_(
              platform::SetSettingsKeyOpener([this](int32_t) { return std::make_unique<Key>(*this); })) {}
    ~MemorySettings() { platform::SetSettingsKeyOpener(std::move(previous_)); }
    MemorySettings(const MemorySettings&) = delete;
    MemorySettings& operator=(const MemorySettings&) = delete;

    std::map<std::string, std::string, std::less<>> values;
    int writes = 0;

  private:
    class Key : public platform::SettingsKey {
      public:
        explicit Key(MemorySettings& store) : store_(store) {}
        std::string ReadString(std::string_view name) override {
            auto it = store_.values.find(name);
            if (it == store_.values.end()) throw Registry::Exception("missing value");
            return it->second;
        }
        void WriteString(std::string_view name, std::string_view text) override {
            store_.values[std::string(name)] = std::string(text);
            ++store_.writes;
        }

      private:
        MemorySettings& store_;
    };
    platform::SettingsKeyOpener previous_;
};

}  // namespace testing_support
