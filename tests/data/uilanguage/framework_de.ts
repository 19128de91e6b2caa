<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context><name>tst</name>
<message><source>Hello</source><translation>Hallo (framework)</translation></message>
<message><source>Framework only</source><translation>Nur Framework</translation></message>
</context></TS>
