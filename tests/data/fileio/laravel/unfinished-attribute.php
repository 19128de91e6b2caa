<?php
return ['title' => 'Titel'];
#[Deprecated
