#include "sys/condition.h"

#include "sys/mutex.h"

#include <pthread.h>

namespace zelvin {

static pthread_cond_t* native(void* cond) { return static_cast<pthread_cond_t*>(cond); }

// With default attributes these calls cannot fail on valid objects, so
// their results are not examined.
ConditionSys::ConditionSys() : cond_(new pthread_cond_t) { pthread_cond_init(native(cond_), nullptr); }

ConditionSys::~ConditionSys() {
  pthread_cond_destroy(native(cond_));
  delete native(cond_);
}

void ConditionSys::wait(MutexSys& mutex) {
  pthread_cond_wait(native(cond_), static_cast<pthread_mutex_t*>(mutex.mutex_));
}

void ConditionSys::broadcast() { pthread_cond_broadcast(native(cond_)); }

} // namespace zelvin
