// Environment variables set or removed for one test, and given back their old values after it.
// Child processes the test starts see the same environment.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tokivo::test_support {

class ScopedEnvironment {
 public:
  ScopedEnvironment() = default;
  ~ScopedEnvironment();
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

  // Sets the variable to the value, or removes it when there is none.
  void Set(const std::string& name, const std::optional<std::string>& value);

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

}  // namespace tokivo::test_support
