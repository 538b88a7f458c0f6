# The day PROJECT_VERSION was made: the metainfo's release, the Debian
# changelog's entry and the manual pages carry it (not the day of the
# build, so that a build gives the same files every time).
set(TESSARINE_RELEASE_DATE 2026-12-13)
execute_process(COMMAND date -u -R -d "${TESSARINE_RELEASE_DATE}" OUTPUT_VARIABLE TESSARINE_RELEASE_DATE_RFC2822
                OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND date -u +%s -d "${TESSARINE_RELEASE_DATE}" OUTPUT_VARIABLE TESSARINE_RELEASE_EPOCH
                OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
