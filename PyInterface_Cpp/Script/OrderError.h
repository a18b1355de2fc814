/// Why a script's entry was refused. Thrown by value, and raised into the script as a Python exception.
#pragma once

#include <string>
#include <utility>

/// The base of the order errors.
class CError {};

/// Python's "OrderError": a size, distance or limit that makes no sense. It ends a run.
class COrderError : public CError {
public:
  explicit COrderError(std::string Message) : message(std::move(Message)) {}

  const std::string& GetWhat() const { return message; }

private:
  std::string message;
};

/// Python's "NullOrderError": an exit distance that rounds to zero. A run forgives it.
class CNullOrderError : public COrderError {
public:
  using COrderError::COrderError;
};
