# Outside addresses and fixed values of the build, in one place. Each can be
# overridden at configure time with -D<NAME>=<value>.
set(QORVEX_DEFAULT_SITE "https://qorvex.com" CACHE STRING "Built-in site address of the service")
set(QORVEX_DOWNLOAD_HOST "https://dl.qorvex.com" CACHE STRING "The service's download host")
set(QORVEX_KEY_PREFIX "qx-" CACHE STRING "Prefix of every API key of the service")
set(QORVEX_NODEJS_DOWNLOAD_HOST "https://nodejs.org" CACHE STRING "Host of the Node.js download page")
set(QORVEX_XAI_HOST "https://x.ai" CACHE STRING "Host of xAI's install script and Grok Build page")
set(QORVEX_CODEX_DMG_HOST "https://persistent.oaistatic.com" CACHE STRING "Host of the Codex disk image")
set(QORVEX_QWEN_DOCS_HOST "https://qwenlm.github.io" CACHE STRING "Host of the Qwen Code documentation")
set(QORVEX_MINIMAX_HOST "https://www.minimax.io" CACHE STRING "Host of the MiniMax Code product page")
