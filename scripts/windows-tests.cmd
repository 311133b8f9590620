@echo off
rem The Windows tests natively, for a Windows without bash: the same suite as
rem scripts\windows-tests.sh runs. Usage: scripts\windows-tests.cmd [FOLDER]
setlocal
set folder=%~1
if "%folder%"=="" set folder=build-windows\windows-tests
cd /d "%~dp0.."
py -3 tests\hosts\win32\suite.py "%folder%"
exit /b %errorlevel%
