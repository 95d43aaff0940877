@echo off
rem The demo as unpacked from the zip: zelvorin.exe, two folders up, runs on demo.cfg in the
rem folder "out" beside this file, where the bulletins, the work files and the preview go.
rem Run it from a command prompt: a window that Explorer opens closes when the run ends.
setlocal
cd /d "%~dp0"
if not exist out mkdir out
cd out
"%~dp0..\..\zelvorin.exe" ..\demo.cfg
exit /b %errorlevel%
