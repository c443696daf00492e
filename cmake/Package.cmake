# `cpack -G DEB` makes trelmo_<version>_<arch>.deb from the install rules: dependencies worked
# out from the binaries (dpkg-shlibdeps), name, version and description from the project.
set(CPACK_PACKAGE_NAME "trelmo")
set(CPACK_PACKAGE_VENDOR "The Trelmo developers")
set(CPACK_PACKAGE_CONTACT "The Trelmo developers <developers@trelmo.org>")
# The package's version is its changelog's newest entry (cmake/Changelog.cmake).
include(${PROJECT_SOURCE_DIR}/cmake/Changelog.cmake)
set(CPACK_PACKAGE_VERSION "${TRELMO_PACKAGE_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION
    "Trelmo connects to a pulsed fiber laser on a serial line (57600 baud, 8N1),
shows its status (interface pins, alarms and their counters, power, pulse
width, repetition rate, temperatures) and sends every change at once,
confirmed by the laser's echo. A service area, opened by an access code,
writes the laser's system parameters. Chinese and English captions.

It records the status to a CSV file, shows the last hour in a trend
window (power, pulse width, repetition rate, temperatures, alarm changes),
and, opt-in and read-only, publishes it to an MQTT broker, where its fleet
window shows every laser of a plant on one screen.

The package also holds trelmo-laser-sim, a laser simulator on a
pseudo-terminal for training and tests without a laser, trelmo-cli, the
laser from a script, and the systemd unit trelmo-publish@.service, which
publishes a laser from a PC without a display.")
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
set(CPACK_PACKAGE_HOMEPAGE_URL "${PROJECT_HOMEPAGE_URL}")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "electronics")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The SVG lamps and icons need Qt's SVG plugins (in libqt6svg6), and MQTT needs libmosquitto (in
# libmosquitto1, loaded when the first client is made): no binary links either, so the package
# names them itself. The Chinese captions want a CJK font.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6svg6, libmosquitto1")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-cjk")

include(CPack)
