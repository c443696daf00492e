#include "app/FontWarmUp.h"

#ifdef TRELMO_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace app {

FontWarmUp::FontWarmUp()
{
#ifdef TRELMO_FONTCONFIG
    // FcInit makes the configuration the process's current one; Qt's font database then finds it
    // made. A failure leaves it unmade, and Qt reads it itself as it would have anyway.
    m_reader = std::thread([] { (void)FcInit(); });
#endif
}

FontWarmUp::~FontWarmUp()
{
    finish();
}

void FontWarmUp::finish()
{
    if (m_reader.joinable())
        m_reader.join();
}

} // namespace app
