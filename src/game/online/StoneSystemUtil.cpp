/*
 * Narrows the Java side's network code: 1 and 2 pass through, while 0, 7 or -1 become 3.
 */
#include "game/online/StoneSystemUtil.h"

#include "platform/jni/JniBridge.h"

int StoneSystemUtil::getNetStatus() {
    int status = getNetStatusJni();
    return (status == 1 || status == 2) ? status : 3;
}
