#pragma once

#include <boost/smart_ptr/intrusive_ptr.hpp>
#include <boost/smart_ptr/intrusive_ref_counter.hpp>
#include <memory>

class CSimulBarData;

/// What script objects know of a run. They do not keep it alive.
struct CRunLink : boost::intrusive_ref_counter<CRunLink, boost::thread_unsafe_counter> {
  explicit CRunLink(const std::shared_ptr<CSimulBarData>& pBarData) : wpBarData(pBarData) {}

  const std::weak_ptr<CSimulBarData> wpBarData;
};

/// Null on charts. Several are copied at every strategy step, so the count is not atomic: copy and release
/// one only under the interpreter lock.
using TRunLink = boost::intrusive_ptr<const CRunLink>;

inline TRunLink MakeRunLink(const std::shared_ptr<CSimulBarData>& pBarData) { return new CRunLink(pBarData); }
