/// The series of single bar fields, and "Price". They hold no data: each read goes to the current bar getter.
#pragma once

#include <Python.h>

#include <string_view>

#include "PyInterface_Cpp/Script/TSLIterable.h"

/// The series that meta attributes hand out under `Name`, or null. It lives as long as the process.
const IIterable* GetAttrGetter(std::string_view Name);
