// The platform code sent as `platform` in every service form.
#pragma once

class CCCommUtil {
public:
    [[nodiscard]] static int getPlatform() { return 1; }
};
