// Environment variables set or removed for one test.
#include "tests/support/scoped_environment.h"

#include <cstdlib>

namespace tokivo::test_support {

namespace {

void Apply(const std::string& name, const std::optional<std::string>& value) {
  if (value) {
    setenv(name.c_str(), value->c_str(), 1);
  } else {
    unsetenv(name.c_str());
  }
}

}  // namespace

ScopedEnvironment::~ScopedEnvironment() {
  // Latest first, so that a variable set twice gets back the value it had before the first.
  for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
    Apply(it->first, it->second);
  }
}

void ScopedEnvironment::Set(const std::string& name, const std::optional<std::string>& value) {
  const char* old = std::getenv(name.c_str());
  saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
  Apply(name, value);
}

}  // namespace tokivo::test_support
