# Run after the game's code is linked (cmake -DPAGE=folder -DSOURCE=folder -P):
# writes morvane.wasm.js, the game's code as a script for a page opened from a
# file, and worker.js, the offline copy's worker, named for this build by a
# digest of the page's five files.
file(READ ${PAGE}/morvane.wasm digits HEX)
file(WRITE ${PAGE}/morvane.wasm.js.new
     "// morvane.wasm in hexadecimal, for a page opened from a file.\nvar morvanewasm = '${digits}';\n")
file(RENAME ${PAGE}/morvane.wasm.js.new ${PAGE}/morvane.wasm.js)

set(digests "")
foreach(file index.html morvane.js morvane.wasm gothic.woff2 morvane.svg)
  file(SHA256 ${PAGE}/${file} digest)
  string(APPEND digests "${digest}\n")
endforeach()
string(SHA256 digest "${digests}")
string(SUBSTRING ${digest} 0 16 MORVANE_BUILD)
configure_file(${SOURCE}/worker.js.in ${PAGE}/worker.js @ONLY)
